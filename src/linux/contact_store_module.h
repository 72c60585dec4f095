#pragma once

#include "ports/contact_store.h"

// The entry of the address-book module (eds_contact_store.cpp, built as a module of its own): a
// function that makes a new store, which the caller owns. The module and the program are built
// together by the same compiler, so the store crosses as a C++ object.
namespace orvanta::gtk {

inline constexpr const char* contactStoreModuleEntry = "orvanta_contact_store_new";
using ContactStoreModuleEntry = ContactStore* (*)();

} // namespace orvanta::gtk
