#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vorla::test {

// A parameterised test's name from its case's `name` text, every character but letters and digits made "_".
template <typename Case> std::string caseName(const testing::TestParamInfo<Case> &info) {
    std::string name = info.param.name;
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

} // namespace vorla::test
