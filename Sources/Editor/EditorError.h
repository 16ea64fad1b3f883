#pragma once

#include <QHashFunctions>

#include <exception>

namespace vorla {

// Why a command could not be applied or the sidecar could not be saved. The cases carry no text.
class EditorError : public std::exception {
public:
    enum class Case { unknownElement, invalidStructure, readOnlySidecar, unwritableSidecar };

    explicit EditorError(Case which) : which(which) {}

    static EditorError unknownElement() { return EditorError(Case::unknownElement); }
    static EditorError invalidStructure() { return EditorError(Case::invalidStructure); }
    static EditorError readOnlySidecar() { return EditorError(Case::readOnlySidecar); }
    static EditorError unwritableSidecar() { return EditorError(Case::unwritableSidecar); }

    Case errorCase() const { return which; }
    const char *what() const noexcept override;

    friend bool operator==(const EditorError &a, const EditorError &b) { return a.which == b.which; }
    friend size_t qHash(const EditorError &error, size_t seed = 0) noexcept {
        return qHashMulti(seed, int(error.which));
    }

private:
    Case which;
};

} // namespace vorla
