#pragma once

#include "platform/core/Template.h"

namespace Zerk {

// A reference to a template by name, resolved when content loads. The name is what travels when a
// template is instantiated over the network; every client of a build resolves it to the same
// template. Read a template without instantiating it through its dormant root:
//     weapon->firstPersonTemplate->root().getComponentInChildren<Zerk_WeaponRenderer>()
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const Template* t) : template_(t) {}

    const Template* get() const { return template_; }
    const Template& operator*() const { return *template_; }
    const Template* operator->() const { return template_; }
    explicit operator bool() const { return template_ != nullptr; }
    bool operator==(const TemplateRef&) const = default;

private:
    const Template* template_ = nullptr;
};

} // namespace Zerk
