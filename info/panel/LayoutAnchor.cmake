# cmake -DFILE=<generated.cpp> -DNAME=<stem> -P LayoutAnchor.cmake
# Gives a generated layout file a named function, so that the static library's user pulls the
# file into the link by calling it.
file(APPEND ${FILE} "\nnamespace hx {\nvoid LayoutAnchor_${NAME}() { }\n} // namespace hx\n")
