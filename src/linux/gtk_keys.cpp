/*
 * Translates key combinations into GDK's keyvals, modifier masks and keysym names; the name is
 * derived from the keyval.
 */
#include "linux/gtk_keys.h"

namespace orvanta::gtk {

guint keyvalOf(const KeyCombination& keys)
{
    const char* key = keys.key.c_str();
    // Counts characters and not bytes, so "é", two bytes in UTF-8, is still looked up as a
    // character, while "F11" goes by name.
    return g_utf8_strlen(key, -1) == 1 ? gdk_unicode_to_keyval(g_utf8_get_char(key)) : gdk_keyval_from_name(key);
}

GdkModifierType modifierMaskOf(const KeyCombination& keys)
{
    unsigned mask = 0;
    if (keys.control) mask |= GDK_CONTROL_MASK;
    if (keys.alt) mask |= GDK_MOD1_MASK;
    if (keys.shift) mask |= GDK_SHIFT_MASK;
    if (keys.super) mask |= GDK_SUPER_MASK;
    return static_cast<GdkModifierType>(mask);
}

std::string keysymName(const KeyCombination& keys)
{
    const guint keyval = keyvalOf(keys);
    const gchar* name = keyval != GDK_KEY_VoidSymbol && keyval != 0 ? gdk_keyval_name(keyval) : nullptr;
    return name != nullptr ? name : keys.key;
}

} // namespace orvanta::gtk
