#pragma once
// The sentence a step fails with, for tables of expected failures: the exception's text, or ""
// when the step returns normally.
#include <exception>
#include <string>

namespace test_support {

template <typename Step>
std::string failure_text(Step step) {
    try {
        step();
        return "";
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace test_support
