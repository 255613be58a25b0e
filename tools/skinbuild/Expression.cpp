/*
 * Evaluates a one-line arithmetic expression over doubles by recursive descent, with one method
 * per precedence level: Sum handles + and -, Product handles * / %, Unary handles minus and ^, and
 * Primary handles numbers, names, calls and parentheses. All levels share one read position in the
 * text and one error string. Fail keeps only the first message, and the loops stop once it is set,
 * so the value returned after an error means nothing and Run discards it. FormatNumber turns
 * results back into short decimal text.
 */
#include "Expression.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace skinbuild {

namespace {

// Recursive descent over the text; the first error stops the evaluation.
class Parser {
public:
    // Keeps references to the text and the variables, so both must outlive the parser;
    // EvaluateExpression uses it within a single statement.
    Parser(const std::string& text, const std::map<std::string, double>& variables)
        : m_text(text), m_variables(variables)
    {
    }

    ExpressionResult Run()
    {
        const double value = Sum();
        SkipBlanks();
        // Anything left after a complete expression is an error: "1 2" fails with unexpected '2'.
        if (m_error.empty() && m_position != m_text.size()) {
            Fail("unexpected '" + m_text.substr(m_position, 1) + "'");
        }
        if (!m_error.empty()) {
            return {std::nullopt, "in '" + m_text + "': " + m_error};
        }
        // Overflow such as 10^400, or 0^-1, passes the zero checks but gives no finite value.
        if (!std::isfinite(value)) {
            return {std::nullopt, "in '" + m_text + "': the result is not a finite number"};
        }
        return {value, {}};
    }

private:
    void Fail(const std::string& message)
    {
        if (m_error.empty()) {
            m_error = message;
        }
    }

    void SkipBlanks()
    {
        while (m_position < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_position]))) {
            ++m_position;
        }
    }

    // Skips blanks first, so blanks are allowed between any two tokens.
    bool Take(char symbol)
    {
        SkipBlanks();
        if (m_position < m_text.size() && m_text[m_position] == symbol) {
            ++m_position;
            return true;
        }
        return false;
    }

    double Sum()
    {
        double value = Product();
        while (m_error.empty()) {
            if (Take('+')) {
                value += Product();
            } else if (Take('-')) {
                value -= Product();
            } else {
                break;
            }
        }
        return value;
    }

    double Product()
    {
        double value = Unary();
        while (m_error.empty()) {
            if (Take('*')) {
                value *= Unary();
            } else if (Take('/')) {
                const double divisor = Unary();
                if (divisor == 0.0) {
                    Fail("division by zero");
                    return 0.0;
                }
                value /= divisor;
            } else if (Take('%')) {
                const double divisor = Unary();
                if (divisor == 0.0) {
                    Fail("remainder by zero");
                    return 0.0;
                }
                // The floored remainder takes the sign of the divisor: -7 % 3 is -7 -
                // 3*floor(-2.33) = -7 + 9 = 2, and 7 % -3 is -2.
                value = value - divisor * std::floor(value / divisor);
            } else {
                break;
            }
        }
        return value;
    }

    double Unary()
    {
        // Unary minus binds looser than ^: -2^2 is -(2^2) = -4.
        if (Take('-')) {
            return -Unary();
        }
        const double base = Primary();
        // The exponent is parsed by Unary again, so ^ groups to the right and may take a sign:
        // 2^3^2 = 2^9 = 512, and 2^-1 = 0.5.
        if (Take('^')) {
            return std::pow(base, Unary());
        }
        return base;
    }

    double Primary()
    {
        SkipBlanks();
        if (m_position >= m_text.size()) {
            Fail("the expression ends too early");
            return 0.0;
        }
        const char first = m_text[m_position];
        if (first == '(') {
            ++m_position;
            const double value = Sum();
            if (!Take(')')) {
                Fail("missing ')'");
            }
            return value;
        }
        // A leading dot is allowed, as in .5.
        if (std::isdigit(static_cast<unsigned char>(first)) || first == '.') {
            return Number();
        }
        if (std::isalpha(static_cast<unsigned char>(first)) || first == '_') {
            return NameOrCall();
        }
        Fail("unexpected '" + std::string(1, first) + "'");
        return 0.0;
    }

    double Number()
    {
        const char* begin = m_text.c_str() + m_position;
        char* end = nullptr;
        // strtod also takes an exponent, so 1e3 reads as 1000; the position then moves past what
        // strtod consumed.
        const double value = std::strtod(begin, &end);
        if (end == begin) {
            Fail("bad number");
            return 0.0;
        }
        m_position += static_cast<std::size_t>(end - begin);
        return value;
    }

    double NameOrCall()
    {
        const std::size_t start = m_position;
        while (m_position < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_position])) || m_text[m_position] == '_')) {
            ++m_position;
        }
        const std::string name = m_text.substr(start, m_position - start);
        // A name without an opening bracket is a value. pi is checked first, so a variable called
        // pi is never read; after that come the caller's variables.
        if (!Take('(')) {
            if (name == "pi") {
                return std::numbers::pi;
            }
            const auto found = m_variables.find(name);
            if (found == m_variables.end()) {
                Fail("unknown name '" + name + "'");
                return 0.0;
            }
            return found->second;
        }
        std::vector<double> arguments;
        // An empty list, as in f(), makes a call with no arguments, and that fails the arity check
        // of every function below.
        if (!Take(')')) {
            do {
                arguments.push_back(Sum());
            } while (m_error.empty() && Take(','));
            if (!Take(')')) {
                Fail("missing ')' after the arguments of " + name);
                return 0.0;
            }
        }
        return Call(name, arguments);
    }

    double Call(const std::string& name, const std::vector<double>& arguments)
    {
        struct Function {
            const char* name;
            std::size_t arity;
            double (*apply)(const std::vector<double>&);
        };
        // Each entry has a fixed arity that is checked before apply runs, so the lambdas index
        // their arguments without bounds checks. clamp(x, lo, hi) is min(max(x, lo), hi).
        static const Function functions[] = {
            {"sin", 1, [](const std::vector<double>& a) { return std::sin(a[0]); }},
            {"cos", 1, [](const std::vector<double>& a) { return std::cos(a[0]); }},
            {"abs", 1, [](const std::vector<double>& a) { return std::fabs(a[0]); }},
            {"floor", 1, [](const std::vector<double>& a) { return std::floor(a[0]); }},
            {"fract", 1, [](const std::vector<double>& a) { return a[0] - std::floor(a[0]); }},
            {"min", 2, [](const std::vector<double>& a) { return std::fmin(a[0], a[1]); }},
            {"max", 2, [](const std::vector<double>& a) { return std::fmax(a[0], a[1]); }},
            {"clamp", 3, [](const std::vector<double>& a) { return std::fmin(std::fmax(a[0], a[1]), a[2]); }},
        };
        for (const Function& function : functions) {
            if (name == function.name) {
                if (arguments.size() != function.arity) {
                    Fail(name + " takes " + std::to_string(function.arity) + " argument(s)");
                    return 0.0;
                }
                return function.apply(arguments);
            }
        }
        Fail("unknown function '" + name + "'");
        return 0.0;
    }

    const std::string& m_text;
    const std::map<std::string, double>& m_variables;
    std::size_t m_position = 0;
    std::string m_error;
};

} // namespace

ExpressionResult EvaluateExpression(const std::string& text, const std::map<std::string, double>& variables)
{
    return Parser(text, variables).Run();
}

std::string FormatNumber(double value)
{
    char buffer[64];
    // Rounds to four decimals, then strips trailing zeros and a bare point: 3.14159 gives 3.1416,
    // 12.0 gives 12.0000 and then 12, and -0.00001 gives -0.0000, then -0, then 0.
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

} // namespace skinbuild
