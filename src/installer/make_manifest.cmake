#Writes the installer's built-in manifest: the SHA-256 of each package file the build made.
#Called with - DOUT = < file.cpp> - DENTRIES = < name = path; name = path;...>.
set(body "") foreach (entry IN LISTS ENTRIES) string(FIND
                                                     "${entry}"
                                                     "=" eq) string(SUBSTRING "${entry}" 0 ${
    eq} name) math(EXPR rest "${eq} + 1") string(SUBSTRING "${entry}" ${rest} - 1 path)
    file(SHA256 "${path}" digest)
        string(APPEND body
               "    m.insert(QStringLiteral(\"${name}\"), QByteArray::fromHex(\"${digest}\"));\n")
            endforeach()
                set(text
                    "#include \"installer/BuiltInManifest.h\"\n\nnamespace qzn::installer "
                    "{\n\nManifest builtInManifest() {\n    Manifest m;\n${body}    return "
                    "m;\n}\n\n}  // namespace qzn::installer\n") if (EXISTS "${OUT}")
                    file(READ "${OUT}" old) endif() if (NOT "${old}" STREQUAL "${text}")
                        file(WRITE
                             "${OUT}"
                             "${text}") endif()
