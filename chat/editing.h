// editing.h: the logic of TreskChat that needs no display: the input line
// (typing, erasing, pasting with newline conversion), the error line taken
// from a PKT_ERROR body, the program's own name, the command-line check and
// the window layout arithmetic. The X side lives in chat/window.*.
#pragma once

#include <X11/X.h>  // KeySym (a type only: nothing here calls Xlib)

#include <cstddef>
#include <cstdint>
#include <string>

// Size of the input line, the previous line and the error line buffers.
constexpr int CHAT_LINE_SIZE = 256;
// Typed keys are appended only while pos + their bytes stays below this, so a
// line holds at most 254 typed characters.
constexpr int CHAT_TYPED_LIMIT = 255;
// A paste fills the line up to this many characters.
constexpr int CHAT_PASTE_LIMIT = 255;
// Bytes kept from one XLookupString translation.
constexpr int CHAT_KEY_BYTES = 99;

// What a key does to the input line.
enum class ChatKey {
  Erase,   // BackSpace or Delete: remove the last character
  Send,    // Return or keypad Enter: send the line
  Insert,  // anything else: append what it translates to
};

// The role of a key by its keysym.
ChatKey ClassifyKey(KeySym sym);

// Appends n bytes to text (pos characters in use, zero-terminated, at least
// CHAT_LINE_SIZE bytes) when pos + n < CHAT_TYPED_LIMIT. Returns false, with
// the line unchanged, when they do not fit: the caller rings the bell. n == 0
// appends nothing and succeeds.
bool InsertTyped(char *text, int *pos, const char *bytes, int n);

// Removes the last (UTF-8) character; false when the line was empty.
bool EraseLast(char *text, int *pos);

// Turns every newline of the n bytes of chunk into a carriage return, so a
// pasted selection of several lines stays one command line.
void ConvertNewlines(char *chunk, size_t n);

// Appends as many of the n bytes of chunk as keep the line within
// CHAT_PASTE_LIMIT bytes without cutting a UTF-8 character; updates *pos.
// Returns the bytes appended.
size_t AppendPasted(char *text, int *pos, const char *chunk, size_t n);

// Copies the string of a PKT_ERROR body (body_words words: three numbers, then
// the zero-terminated text) into out (CHAT_LINE_SIZE bytes): at most 255
// characters, never past the end of the body, and without its last character
// (the line end the manager appends). A body too short for a text gives "".
void ErrorLineFromBody(const uint32_t *body, size_t body_words, char *out);

// The text after the last '/' of path (all of it when there is none).
std::string BaseName(const char *path);

// path with its base name replaced by name ("/a/b/chat" -> "/a/b/TreskChat").
std::string RenamedProgramPath(const char *path, const char *name);

// The program runs only with 6 or 7 arguments, the program path included.
constexpr bool ChatArgCountValid(int argc) { return argc == 6 || argc == 7; }

// The pipe number of the first argument, in decimal; -1 when it is not a
// non-negative decimal number.
int ParsePipeNumber(const char *arg);

// Where the three lines, the cursor and the window's size hints are, for a
// font of ascent a and descent d (h = a + d) whose text "MMMMMMMMMM" is w10
// pixels wide.
struct ChatLayout {
  int Width = 0, Height = 0;            // the new window: 8 x w10 by 3h + 8
  int MinWidth = 0, MinHeight = 0;      // 1 by 3h + 8
  int MaxWidth = 0, MaxHeight = 0;      // 26 x w10 by 3h + 8
  int WidthInc = 0, HeightInc = 0;      // w10 / 10 by 3h + 8
  int BaseWidth = 0, BaseHeight = 0;    // 1 by 3h + 8
  int TextX = 2;                        // left edge of every line
  int Baseline[3] = {0, 0, 0};          // line n: a + 2 + (n - 1)(h + 2)
  int InputTop = 0;                     // 2h + 4: the input line's area starts here
  int CursorTop = 0, CursorBottom = 0;  // 2h + 6 to 3h + 4
};

ChatLayout ComputeChatLayout(int ascent, int descent, int w10);

// x of the cursor after an input line of text_width pixels.
constexpr int ChatCursorX(int text_width) { return text_width + 4; }
