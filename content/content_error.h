// The one way the content compiler refuses content: messages naming the file (relative to the data
// folder), the line where one applies, and the limit that was broken. A reader goes on past a bad line,
// so one refusal may carry every problem of its file.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace content {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message), problems_{message} {}
    explicit ContentError(std::vector<std::string> problems)
        : std::runtime_error(problems.front()), problems_(std::move(problems)) {}
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

// The problems of one reading, gathered step by step; a failing step stops only itself.
class Problems {
public:
    template <typename Step>
    void attempt(Step step) {
        try {
            step();
        } catch (const ContentError& error) {
            list_.insert(list_.end(), error.problems().begin(), error.problems().end());
        }
    }
    void add(std::string problem) { list_.push_back(std::move(problem)); }
    bool empty() const { return list_.empty(); }
    // Throws them all as one refusal, when there are any.
    void refuseAny() const {
        if (!list_.empty()) throw ContentError(list_);
    }
    std::vector<std::string>& list() { return list_; }

private:
    std::vector<std::string> list_;
};

}  // namespace content
