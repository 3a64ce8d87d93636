// The one way the content compiler refuses content: a message naming the file (relative to the data
// folder), the line where one applies, and the limit that was broken.
#pragma once

#include <stdexcept>
#include <string>

namespace content {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace content
