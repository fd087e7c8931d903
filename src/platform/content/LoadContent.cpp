/*
 * Loads a content folder from disk into one Content object, or refuses it as a whole. loadContent
 * lists the documents, reads each one and feeds its text to a ContentBuilder, which also collects
 * the file system errors met here. Only after the last file does it build, log the warnings and
 * then either the errors or the totals.
 */
#include "platform/content/LoadContent.h"

#include "platform/content/ContentBuilder.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace Zerk {

namespace {

namespace fs = std::filesystem;

// Errors name files the way people see the folder: "content/weapons/ak.json".
fs::path shownRoot(const fs::path& folder) {
    fs::path normal = folder.lexically_normal();
    // A trailing slash leaves an empty filename, so "data/content/" takes its name from the parent
    // path, "content".
    fs::path name = normal.filename();
    if (name.empty())
        name = normal.parent_path().filename();
    return name;
}

// Looks at each part below the content folder, so both ".git/a.json" and "weapons/.ak.json" are
// skipped, while a dot folder above the root has no effect.
bool hidden(const fs::path& relative) {
    for (const fs::path& part : relative)
        if (!part.empty() && part.native()[0] == '.')
            return true;
    return false;
}

// The content documents below `folder`, relative and in path order so every client reads the same
// files in the same order.
std::vector<fs::path> listDocuments(const fs::path& folder, std::error_code& ec) {
    std::vector<fs::path> out;
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // The comparison is case-sensitive: "ak.JSON" is not picked up.
        if (!it->is_regular_file() || it->path().extension() != ".json")
            continue;
        fs::path relative = it->path().lexically_relative(folder);
        if (!hidden(relative))
            out.push_back(relative);
    }
    // Directory iteration has no specified order, so the sort is what makes it repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = std::move(text).str();
    return !in.bad();
}

} // namespace

ContentLoad loadContent(const fs::path& folder, const TypeRegistry& registry, Log& log) {
    ContentBuilder builder(registry);
    fs::path root = shownRoot(folder);
    std::error_code ec;
    std::vector<fs::path> documents;
    // A missing folder leaves `documents` empty and still runs through build() below, so its error
    // is logged like the others.
    if (!fs::is_directory(folder, ec)) {
        builder.addError({folder.string(), "", "no such content folder"});
    } else {
        documents = listDocuments(folder, ec);
        if (ec)
            builder.addError({folder.string(), "", "cannot list the folder: " + ec.message()});
    }

    log.info("[Content] Reading {} files from {}", documents.size(), folder.string());
    for (const fs::path& relative : documents) {
        std::string shownAs = (root / relative).generic_string();
        std::string text;
        if (!readFile(folder / relative, text)) {
            builder.addError({shownAs, "", "cannot read the file"});
            // Goes on to the next file so that one run reports as many problems as it can.
            continue;
        }
        // The builder gets the path relative to the folder, "weapons/ak.json", and separately the
        // name for messages, "content/weapons/ak.json". generic_string() gives forward slashes on
        // every platform.
        builder.add(relative.generic_string(), text, shownAs);
    }

    ContentLoad result;
    result.content = builder.build();
    // Read after build(), so errors added while building are included.
    result.errors = builder.errors();
    for (const std::string& warning : builder.warnings())
        log.warning("[Content] {}", warning);
    if (!result.content) {
        for (const ContentError& e : result.errors)
            log.error("[Content] {}", e.text());
        log.error("[Content] Refused the content of {}: {} {}", folder.string(),
                  result.errors.size(), result.errors.size() == 1 ? "error" : "errors");
        return result;
    }
    const Content& c = *result.content;
    log.info("[Content] Loaded {} assets, {} templates, {} scenes", c.assetCount(),
             c.templateCount(), c.sceneCount());
    return result;
}

} // namespace Zerk
