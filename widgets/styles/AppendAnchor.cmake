# cmake -DFILE=<generated.cpp> -DNAME=<stem> -P AppendAnchor.cmake
# Gives a generated layout file a named function, so that a static library's user can pull it
# into the link by calling it.
file(APPEND ${FILE} "\nnamespace hx {\nvoid StyleDataAnchor_${NAME}() { }\n} // namespace hx\n")
