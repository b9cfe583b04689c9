// The program image names its own version in a marked string, the classic
// "@(#)" what-string, so that savepane-pack can tell which program a finished
// editor was built on. It sits in the read-only data that stripping keeps.
[[gnu::used]] extern const char kSavepaneImageVersion[] = "@(#)savepane " SAVEPANE_VERSION;
