#ifndef ERROR_H
#define ERROR_H

// Back to text mode, a two-line report on stderr, exit status 1.
[[noreturn]] void error_x(const char *filename, int line, const char *s1, const char *s2);

#endif
