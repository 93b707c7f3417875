// tokenizer.h: cutting command lines into words, reading numeric arguments,
// trimming copies, case-insensitive comparison, environment references in
// path settings, and the wildcard matcher for names. Pure logic: no Xlib.
// GetTwoArguments, which takes the units from the screen size, is in
// commands/arguments.h; here is its pure form with the default units given.
#pragma once

#include <cstddef>

// Takes one word from text (quotes and backslashes as the command language
// has them) into a new string in *token (safemalloc'd, caller frees). Returns
// the position just past the one white-space character that ended the word,
// or the terminating NUL. Absent text gives an absent token and result.
char *GetNextToken(char *text, char **token);
const char *GetNextToken(const char *text, char **token);

// True when text has a double quote that is never closed (quotes and
// backslashes read as GetNextToken reads them): the quoted word then runs to
// the end of the text.
bool HasUnclosedQuote(const char *text);

// Reads one signed decimal ("%ld") into *value (0 when none); returns 1 or 0.
int GetOneArgument(const char *text, long *value);

// GetTwoArguments with the default units given instead of the screen size:
// two numbers with optional 'p'/'P' pixel suffixes. Returns 2 or 0.
int GetTwoArgumentsUnits(const char *text, int *val1, int *val2, int *unit1,
                         int *unit2, int default_unit1, int default_unit2);

// A new trimmed copy (leading and trailing white space dropped), or null.
char *stripcpy(const char *text);

// *dest receives a new copy of text up to its first newline, leading white
// space (not newlines) and trailing white space dropped.
void CopyString(char **dest, const char *text);

// Case-insensitive comparison is the C library's strcasecmp and strncasecmp
// (<strings.h>): every caller tests for equality only, for which they give
// exactly the result the command language needs while the process stays in
// the "C" locale (case folding of ASCII A-Z only).

// Replaces $NAME and ${NAME} references in buffer in place (an unset name
// gives the empty value; values are never expanded again). The result is
// the full expansion cut to size - 1 characters and always NUL-terminated;
// a reference is read whole even when its value is then cut. Returns the
// number of references whose value begins within the kept text.
int envExpand(char *buffer, int size);

// A new copy of text with its references expanded and at least extra free
// bytes behind it; text itself is not changed.
char *envDupExpand(const char *text, int extra);

// 1 when string matches pattern ('?', '*', '\' escapes), 0 otherwise.
int matchWildcards(const char *pattern, const char *string);
