#pragma once

#include "Platform/Error.h"

#include <QHashFunctions>

namespace vorla {

// Why a command could not be applied or the sidecar could not be saved. The cases carry no values; `what()`
// names the case.
class EditorError : public Error {
public:
    enum class Case { unknownElement, invalidStructure, readOnlySidecar, unwritableSidecar };

    explicit EditorError(Case which);

    static EditorError unknownElement() { return EditorError(Case::unknownElement); }
    static EditorError invalidStructure() { return EditorError(Case::invalidStructure); }
    static EditorError readOnlySidecar() { return EditorError(Case::readOnlySidecar); }
    static EditorError unwritableSidecar() { return EditorError(Case::unwritableSidecar); }

    Case errorCase() const { return m_case; }

    friend bool operator==(const EditorError &a, const EditorError &b) { return a.m_case == b.m_case; }
    friend size_t qHash(const EditorError &error, size_t seed = 0) noexcept {
        return qHashMulti(seed, int(error.m_case));
    }

private:
    Case m_case;
};

} // namespace vorla
