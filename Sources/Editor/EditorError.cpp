/*
 * Builds an EditorError from its case alone: caseText supplies the sentence and caseName the
 * identifier, and both go to the Error base while the case is kept for comparing and hashing. A
 * new case needs an entry in both switches.
 */
#include "Editor/EditorError.h"

namespace vorla {
namespace {

const char *caseName(EditorError::Case which) {
    switch (which) {
    case EditorError::Case::unknownElement:
        return "unknownElement";
    case EditorError::Case::invalidStructure:
        return "invalidStructure";
    case EditorError::Case::readOnlySidecar:
        return "readOnlySidecar";
    case EditorError::Case::unwritableSidecar:
        return "unwritableSidecar";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn about a case left out.
    return "EditorError";
}

QString caseText(EditorError::Case which) {
    switch (which) {
    case EditorError::Case::unknownElement:
        return QStringLiteral("The change names an element that is not in the document.");
    case EditorError::Case::invalidStructure:
        return QStringLiteral("The change does not fit the document's groups and layers.");
    case EditorError::Case::readOnlySidecar:
        return QStringLiteral("The document's references and backdrop cannot be changed: their file is unreadable.");
    case EditorError::Case::unwritableSidecar:
        return QStringLiteral("The document's references and backdrop could not be written.");
    }
    return {};
}

} // namespace

EditorError::EditorError(Case which) : Error(caseText(which), caseName(which)), m_case(which) {}

} // namespace vorla
