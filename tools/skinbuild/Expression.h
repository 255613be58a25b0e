#pragma once

#include <map>
#include <optional>
#include <string>

namespace skinbuild {

// Arithmetic on doubles for the parameters of generated picture families:
// numbers, variables, + - * / % ^ (power), unary minus, parentheses and the
// functions sin cos abs floor fract min max clamp. Evaluation never throws;
// a malformed expression or an unknown name gives no value and a message.
struct ExpressionResult {
    std::optional<double> value;
    std::string error;
};

ExpressionResult EvaluateExpression(const std::string& text, const std::map<std::string, double>& variables);

// The shortest decimal form of a value with at most four decimals
// ("12", "0.5", "-3.1416"), as it is written into a template.
std::string FormatNumber(double value);

} // namespace skinbuild
