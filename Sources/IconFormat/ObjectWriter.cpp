/*
 * Merges raw members into a written object; keys the model wrote keep their values.
 */
#include "IconFormat/ObjectWriter.h"

namespace vorla {

void ObjectWriter::finish(const JSONValue::Object &unknown) {
    for (const auto &[key, value] : unknown) {
        if (!m_written.contains(key))
            m_object.insert_or_assign(key, value);
    }
}

} // namespace vorla
