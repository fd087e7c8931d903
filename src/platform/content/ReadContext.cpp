/*
 * Collects the errors of reading a document, each stamped with the file and the JSON pointer
 * current at that moment. Step objects lengthen and shorten that one shared pointer string as
 * readers descend, so an error has to be reported while the Step of the faulty value is still
 * alive. Misspelt keys get a suggestion chosen by edit distance.
 */
#include "platform/content/ReadContext.h"

#include <algorithm>

namespace Zerk {

namespace {

// Edit distance, to point at the name a misspelt key most likely meant.
std::size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    // One row serves the whole table: before round i, row[j] is the distance from the first i - 1
    // characters of `a` to the first j of `b`. `diagonal` saves the entry that the previous column
    // has just overwritten. For "ab" and "b" the last entry goes 1, 1, 1, so the result is 1.
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            std::size_t same = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + same});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::string didYouMean(std::string_view key, const std::vector<std::string_view>& known) {
    std::string_view closest;
    std::size_t best = 3; // suggest only near misses
    for (std::string_view name : known) {
        std::size_t d = distance(key, name);
        // Strictly less, so a distance of 1 or 2 qualifies, 3 does not, and the earliest of
        // equally near names wins.
        if (d < best) {
            best = d;
            closest = name;
        }
    }
    return closest.empty() ? std::string() : " (did you mean \"" + std::string(closest) + "\"?)";
}

ReadContext::ReadContext(const TypeRegistry& registry, const ReferenceScope& scope,
                         std::string file, ContentErrors& errors, std::string pointer)
    : registry_(registry), scope_(scope), file_(std::move(file)), pointer_(std::move(pointer)),
      errors_(errors) {}

void ReadContext::error(std::string message) {
    errors_.push_back({file_, pointer_, std::move(message)});
}

bool ReadContext::expected(std::string_view what, const Json& found) {
    std::string message = "expected ";
    message += what;
    message += ", found ";
    message += describeJson(found);
    error(std::move(message));
    return false;
}

void ReadContext::unknownKey(std::string_view key, std::string_view of,
                             const std::vector<std::string_view>& known) {
    error("unknown field \"" + std::string(key) + "\" of " + std::string(of) +
          didYouMean(key, known));
}

// The length is taken before the key is appended. Steps on one context must therefore end in
// reverse order of creation, as nested scopes do.
ReadContext::Step::Step(ReadContext& ctx, std::string_view key)
    : ctx_(ctx), length_(ctx.pointer_.size()) {
    ctx_.pointer_ += pointerToken(key);
}

ReadContext::Step::Step(ReadContext& ctx, std::size_t index)
    : ctx_(ctx), length_(ctx.pointer_.size()) {
    ctx_.pointer_ += '/';
    ctx_.pointer_ += std::to_string(index);
}

ReadContext::Step::~Step() {
    ctx_.pointer_.resize(length_);
}

} // namespace Zerk
