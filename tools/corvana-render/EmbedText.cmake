# Writes a C++ source defining kDefaultParameterText with the file's text.
file(READ "${IN}" text)
file(WRITE "${OUT}" "namespace Vantrel::Render\n{\nextern const char* const kDefaultParameterText;\n"
    "const char* const kDefaultParameterText = R\"corvana(${text})corvana\";\n}\n")
