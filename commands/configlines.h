// configlines.h: the line reader of configuration files and PipeRead output,
// and the classification of a line (command, module configuration line,
// ignored). Pure: it works on any stdio stream and never calls Xlib; the
// commands Read and PipeRead are in commands/config.h.
#pragma once

#include <cstdio>
#include <string>

// Size of the line buffer; one read from the stream takes at most
// CONFIG_PIECE characters, so a longer physical line comes in pieces.
constexpr int CONFIG_LINE_BUFFER = 1000;
constexpr int CONFIG_PIECE = 998;

// Reads the next line of stream into line (CONFIG_LINE_BUFFER bytes), NUL
// terminated, with its newline when it had one. A carriage return directly
// before the newline is dropped. A line that ends in a backslash and newline
// is joined with the next one (backslash and newline removed) as long as the
// joined line fits the buffer. A physical line longer than CONFIG_PIECE
// characters is returned in pieces of CONFIG_PIECE characters. Returns false
// at the end of the stream (or on a read error) when nothing was read.
// When newlines is given it receives the number of line ends the call took
// from the stream (continuations included), so that a caller can number lines.
bool ReadConfigLine(FILE *stream, char *line, int *newlines = nullptr);

// The text of line for messages: without leading and trailing white space.
std::string ConfigLineText(const char *line);

enum class ConfigLineKind {
  Command,       // run it
  ModuleConfig,  // a line that begins with '*': it goes into the module configuration
  Ignored,       // blank, a single character, or a comment ('#')
};

// Classifies line (as ReadConfigLine gave it) after its leading white space;
// *start receives the position of its first non-blank character.
ConfigLineKind ClassifyConfigLine(char *line, char **start);
