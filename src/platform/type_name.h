#pragma once
// The plain name of a C++ type ("GameManager" for Quillon::Game::GameManager), for objects
// named after their type.

#include <string>
#include <typeinfo>

namespace Quillon::Platform {

// Demangled, without namespaces or template arguments' namespaces trimmed.
std::string DemangledTypeName(const std::type_info& type);
// The last name of the demangled type: "Quillon::Game::GameManager" -> "GameManager".
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace Quillon::Platform
