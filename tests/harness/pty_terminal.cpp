// SPDX-License-Identifier: MIT
// The libvterm side: the emulated terminal the program paints on, the
// properties it has no getter for, and its keyboard encoder for typing.
#include "pty_internal.h"

namespace morvane::harness {

namespace detail {

namespace {

// Ties a Pty to a libvterm terminal in both directions. Bytes passed to FeedTerminal are parsed
// there, and libvterm calls back with the Pty as user pointer, so property changes, bells and
// scrolled lines end up in its fields. Keys, characters, pastes and clicks go through libvterm's
// encoder, whose output OnOutput collects in toProgram before the typing function calls TypeBytes.
// AttachTerminal has to come first, because the typing functions use pty.vt directly.
Pty& PtyOf(void* user) { return *static_cast<Pty*>(user); }

// VTermValue is a union, so the property decides which member may be read.
int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  Pty& pty = PtyOf(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: pty.cursorVisible = value->boolean != 0; break;
    case VTERM_PROP_CURSORBLINK: pty.cursorBlink = value->boolean != 0; break;
    case VTERM_PROP_CURSORSHAPE: pty.cursorShape = value->number; break;
    case VTERM_PROP_ALTSCREEN: pty.altScreen = value->boolean != 0; break;
    case VTERM_PROP_MOUSE: pty.mouse = value->number; break;
    // A std::string cannot be assigned from a null pointer.
    case VTERM_PROP_TITLE: pty.title = value->string ? value->string : ""; break;
    default: break;
  }
  // Nonzero tells libvterm that the property change was accepted.
  return 1;
}

int OnBell(void* user) {
  ++PtyOf(user).bellCount;
  return 1;
}

int OnScrollback(int, const VTermScreenCell*, void* user) {
  ++PtyOf(user).scrolledLines;
  return 1;
}

// Replies to queries and the typed keys go back to the program.
void OnOutput(const char* bytes, std::size_t length, void* user) {
  PtyOf(user).toProgram.append(bytes, length);
}

// Entries match by position, so their order must stay that of VTermScreenCallbacks. The table is
// static because libvterm keeps a pointer to it.
const VTermScreenCallbacks kCallbacks = {
    nullptr,       // damage
    nullptr,       // moverect
    nullptr,       // movecursor
    OnTermProp,    // settermprop
    OnBell,        // bell
    nullptr,       // resize
    OnScrollback,  // sb_pushline
    nullptr,       // sb_popline
};

}  // namespace

// The callbacks are set before the reset because the reset reports the initial cursor properties
// through them. The alternate buffer must be enabled too, or a switch to it is refused. libvterm
// keeps &pty, so the Pty must not move while attached.
void AttachTerminal(Pty& pty) {
  pty.vt = vterm_new(pty.rows, pty.cols);
  vterm_set_utf8(pty.vt, 1);
  vterm_output_set_callback(pty.vt, OnOutput, &pty);
  pty.state = vterm_obtain_state(pty.vt);
  pty.screen = vterm_obtain_screen(pty.vt);
  vterm_screen_set_callbacks(pty.screen, &kCallbacks, &pty);
  vterm_screen_enable_altscreen(pty.screen, 1);
  vterm_screen_reset(pty.screen, 1);
}

// vterm_free also frees the screen and state, so those pointers are only cleared. A second call
// does nothing.
void DetachTerminal(Pty& pty) {
  if (pty.vt) vterm_free(pty.vt);
  pty.vt = nullptr;
  pty.screen = nullptr;
  pty.state = nullptr;
}

void FeedTerminal(Pty& pty, const char* bytes, std::size_t length) {
  if (pty.vt) vterm_input_write(pty.vt, bytes, length);
}

}  // namespace detail

namespace {

// UTF-8 to code points; a malformed byte stands for itself.
std::vector<std::uint32_t> CodePoints(std::string_view text) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the number of continuation bytes. For E2 94 80 that is 2: the mask 0x0F
    // leaves 2, and the next two bytes make it 0x2500.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    std::uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Only the lead byte is consumed, so the next one is read afresh: C3 41 gives C3, then 41.
    if (!ok) {
      out.push_back(b);
      i += 1;
    } else {
      out.push_back(cp);
      i += static_cast<std::size_t>(extra) + 1;
    }
  }
  return out;
}

}  // namespace

void WriteToScreen(Pty& pty, std::string_view bytes) {
  detail::FeedTerminal(pty, bytes.data(), bytes.size());
  TypeBytes(pty, "");  // its replies, if any
}

void TypeKey(Pty& pty, VTermKey key, VTermModifier mod) {
  vterm_keyboard_key(pty.vt, key, mod);
  TypeBytes(pty, "");
}

// libvterm counts from 0. The move comes first because a button report carries the last mouse
// position.
void Click(Pty& pty, int row, int col) {
  vterm_mouse_move(pty.vt, row - 1, col - 1, VTERM_MOD_NONE);
  vterm_mouse_button(pty.vt, 1, true, VTERM_MOD_NONE);
  vterm_mouse_button(pty.vt, 1, false, VTERM_MOD_NONE);
  TypeBytes(pty, "");
}

void TypeChar(Pty& pty, std::uint32_t codePoint, VTermModifier mod) {
  vterm_keyboard_unichar(pty.vt, codePoint, mod);
  TypeBytes(pty, "");
}

void TypeText(Pty& pty, std::string_view text) {
  for (std::uint32_t cp : CodePoints(text)) vterm_keyboard_unichar(pty.vt, cp, VTERM_MOD_NONE);
  TypeBytes(pty, "");
}

void TypePaste(Pty& pty, std::string_view text) {
  vterm_keyboard_start_paste(pty.vt);
  for (std::uint32_t cp : CodePoints(text)) vterm_keyboard_unichar(pty.vt, cp, VTERM_MOD_NONE);
  vterm_keyboard_end_paste(pty.vt);
  TypeBytes(pty, "");
}

}  // namespace morvane::harness
