/*
 * Parses JSON text through nlohmann's SAX interface and supplies the wording that content errors
 * use for positions and kinds of value. parseJson hands a DocumentBuilder to the library, which
 * calls it once per token; the builder grows the tree in root_ and keeps a stack of the open
 * containers. A callback that returns false stops the parse, so a document yields at most one
 * error here, and its partial tree is dropped.
 */
#include "platform/content/JsonParse.h"

#include <vector>

namespace Zerk {

namespace {

// Builds the document value by value so that duplicate keys and depth can be checked as they come.
class DocumentBuilder {
public:
    // Keeps references to both arguments, so they must outlive the builder.
    DocumentBuilder(const std::string& file, ContentErrors& errors)
        : file_(file), errors_(errors) {}

    // Moves the tree out, so call it once, after a successful parse.
    Json take() { return std::move(root_); }
    bool failed() const { return failed_; }

    bool null() { return put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return put(Json(v)) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)) != nullptr; }
    bool number_float(Json::number_float_t v, const Json::string_t&) {
        return put(Json(v)) != nullptr;
    }
    bool string(Json::string_t& v) { return put(Json(std::move(v))) != nullptr; }
    bool binary(Json::binary_t&) { return fail("", "binary values are not allowed"); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // A key is inserted only when its value arrives in put(), so contains() sees just the earlier,
    // finished members. Until then the name waits in top.key.
    bool key(Json::string_t& k) {
        Frame& top = frames_.back();
        if (top.value->contains(k))
            return fail(pointer() + pointerToken(k), "key \"" + k + "\" is given twice");
        top.key = k;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // The test looks only for "[json.exception", so other kinds such as out_of_range, reported
        // for a number like 1e999, lose their prefix too.
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix: people need the rest.
        if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != what.npos)
            what.erase(0, end + 2);
        return fail("", what);
    }

private:
    struct Frame {
        // Points into root_ or a container inside it. It stays valid because put() changes only
        // the innermost open container, so a parent array cannot grow and move its elements while
        // a child is open.
        Json* value;
        std::string token; // how this container is reached from its parent
        std::string key;   // the pending key while this container is an object
    };

    // Stores `v` at the current position and returns where it now lives.
    Json* put(Json v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& top = frames_.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(v));
            return &top.value->back();
        }
        Json& slot = (*top.value)[top.key];
        slot = std::move(v);
        return &slot;
    }

    bool open(Json container) {
        // With the limit at 128, the 128th nested container still opens and the 129th is refused.
        // The error points at the container around it.
        if (static_cast<int>(frames_.size()) >= kMaxJsonDepth)
            return fail(pointer(),
                        "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        // Must be taken before put(), which grows the parent: for the third element of an array
        // the size is still 2, giving "/2".
        std::string token = childToken();
        Json* at = put(std::move(container));
        frames_.push_back({at, std::move(token), {}});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    std::string childToken() const {
        if (frames_.empty())
            return {};
        const Frame& top = frames_.back();
        if (!top.value->is_array())
            return pointerToken(top.key);
        std::string token = "/";
        token += std::to_string(top.value->size());
        return token;
    }

    // Joins the tokens of the open containers into a JSON pointer such as "/weapons/2"; at the top
    // level it is empty.
    std::string pointer() const {
        std::string out;
        for (const Frame& f : frames_)
            out += f.token;
        return out;
    }

    // Returns false so that a callback can report and stop the parse in one statement.
    bool fail(std::string where, std::string message) {
        errors_.push_back({file_, std::move(where), std::move(message)});
        failed_ = true;
        return false;
    }

    const std::string& file_;
    ContentErrors& errors_;
    Json root_;
    std::vector<Frame> frames_;
    bool failed_ = false;
};

} // namespace

std::optional<Json> parseJson(std::string_view text, const std::string& file,
                              ContentErrors& errors) {
    DocumentBuilder builder(file, errors);
    bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok || builder.failed())
        return std::nullopt;
    return builder.take();
}

std::string pointerToken(std::string_view token) {
    std::string out = "/";
    // Escaping in a single pass keeps the two rules apart: "~1" becomes "/~01" and is not mistaken
    // for an escaped slash.
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string describeJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    // The count explains a wrong length, as when readFloats wants 3 numbers and finds "an array of
    // 2 values".
    case Json::value_t::array: {
        std::string out = "an array of ";
        out += std::to_string(value.size());
        out += value.size() == 1 ? " value" : " values";
        return out;
    }
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

} // namespace Zerk
