#include "platform/core/Template.h"

namespace Zerk {

Template::Template(std::string name) : root_(new SceneObject(std::move(name), nullptr, nullptr)) {}

Template::~Template() = default;

} // namespace Zerk
