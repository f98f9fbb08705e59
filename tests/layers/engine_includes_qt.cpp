// A file of the core that reaches for the toolkit: the build must not find the header.
#include <QString>
