#pragma once

#include <string>
#include <vector>

namespace Corvana::Utilities::Tools {

/// Splits a text at a delimiter. There are no empty pieces.
class Tokenizer {
public:
    Tokenizer(const std::string& text, char delimiter) { Split(text, std::string(1, delimiter)); }
    // A copy's cursor would point into the pieces of its source.
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    /// Appends the pieces between any of the delimiters and puts the cursor on the first piece.
    void Split(const std::string& text, const std::string& delimiters) {
        size_t start = text.find_first_not_of(delimiters);
        while (start != std::string::npos) {
            const size_t end = text.find_first_of(delimiters, start);
            tokens.push_back(text.substr(start, end - start));
            start = text.find_first_not_of(delimiters, end);
        }
        cursor = tokens.begin();
    }

    std::vector<std::string> tokens;
    std::vector<std::string>::iterator cursor;
};

}  // namespace Corvana::Utilities::Tools
