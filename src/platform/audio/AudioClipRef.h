#pragma once

#include "platform/content/FieldCodec.h"

#include <string>

namespace Zerk {

// A clip by its name in the sound library, as content authors it ("gunshot_rifle", or null for
// none). The runtime's Audio finds the clip when it is played.
struct AudioClipRef {
    std::string name;

    bool empty() const { return name.empty(); }
    bool operator==(const AudioClipRef&) const = default;
};

template <>
struct FieldCodec<AudioClipRef> {
    static std::string kind(const TypeRegistry&) { return "sound"; }
    static void read(const Json& in, AudioClipRef& out, ReadContext& ctx) {
        if (in.is_null())
            out = {};
        else if (in.is_string())
            out.name = in.get<std::string>();
        else
            ctx.expected("a sound name or null", in);
    }
};

} // namespace Zerk
