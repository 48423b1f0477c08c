// Token numbers of 4D's commands and constants, as 4D's method files show
// them, for what the stand-in host provides.
#include "script/token_numbers.h"

#include <cctype>

namespace harness::script {
namespace {

// Lookups scan from the top and take the first match, so the ascending order is for readers only,
// while a repeated number or name would hide the later entry. Names keep 4D's spelling and are
// lowered when compared. An entry only ties a number to a name; whether the command can run is
// decided by ScriptNames::resolve.
const CommandToken kCommands[] = {
    {3, "Max"},
    {4, "Min"},
    {8, "Int"},
    {9, "Dec"},
    {10, "String"},
    {11, "Num"},
    {12, "Substring"},
    {13, "Uppercase"},
    {14, "Lowercase"},
    {15, "Position"},
    {16, "Length"},
    {23, "Day of"},
    {24, "Month of"},
    {25, "Year of"},
    {33, "Current date"},
    {34, "Not"},
    {41, "ALERT"},
    {82, "Undefined"},
    {89, "CLEAR VARIABLE"},
    {90, "Char"},
    {91, "Character code"},
    {94, "Round"},
    {95, "Trunc"},
    {98, "Mod"},
    {99, "Abs"},
    {100, "Random"},
    {102, "Date"},
    {157, "TRACE"},
    {159, "DELETE DOCUMENT"},
    {178, "Current time"},
    {179, "Time"},
    {180, "Time string"},
    {214, "True"},
    {215, "False"},
    {218, "ARRAY STRING"},
    {219, "ARRAY REAL"},
    {220, "ARRAY INTEGER"},
    {221, "ARRAY LONGINT"},
    {222, "ARRAY TEXT"},
    {223, "ARRAY BOOLEAN"},
    {224, "ARRAY DATE"},
    {227, "INSERT IN ARRAY"},
    {228, "DELETE FROM ARRAY"},
    {229, "SORT ARRAY"},
    {230, "Find in array"},
    {231, "Insert string"},
    {232, "Delete string"},
    {233, "Replace string"},
    {234, "Change string"},
    {259, "Count parameters"},
    {274, "Size of array"},
    {279, "ARRAY PICTURE"},
    {280, "ARRAY POINTER"},
    {282, "C_INTEGER"},
    {283, "C_LONGINT"},
    {284, "C_TEXT"},
    {285, "C_REAL"},
    {286, "C_PICTURE"},
    {293, "C_STRING"},
    {295, "Type"},
    {301, "C_POINTER"},
    {305, "C_BOOLEAN"},
    {306, "C_TIME"},
    {307, "C_DATE"},
    {315, "Is nil pointer"},
    {322, "Current process"},
    {393, "Add to date"},
    {458, "Tickcount"},
    {459, "Milliseconds"},
    {475, "CREATE FOLDER"},
    {476, "Test path name"},
    {485, "Get 4D folder"},
    {486, "Temporary folder"},
    {525, "DOCUMENT TO BLOB"},
    {526, "BLOB TO DOCUMENT"},
    {548, "INTEGER TO BLOB"},
    {549, "BLOB to integer"},
    {550, "LONGINT TO BLOB"},
    {551, "BLOB to longint"},
    {554, "TEXT TO BLOB"},
    {555, "BLOB to text"},
    {604, "C_BLOB"},
    {605, "BLOB size"},
    {606, "SET BLOB SIZE"},
    {684, "Current method name"},
    {693, "DELETE FOLDER"},
    {911, "APPEND TO ARRAY"},
    {955, "Choose"},
    {1129, "ASSERT"},
    {1132, "Asserted"},
    {1216, "C_OBJECT"},
    {1221, "ARRAY OBJECT"},
    {1223, "ARRAY TIME"},
    {1488, "C_COLLECTION"},
    {1537, "Bool"},
    {1572, "Is macOS"},
    {1573, "Is Windows"},
    {1683, "C_VARIANT"},
};

// Each row holds theme, number within the theme, name, longint value and text value. Numbers
// repeat across themes: 1 is "Is alpha field" in theme 8 and "Is a document" in theme 24. A
// non-null text makes it a text constant, as with "Folder separator"; its longint is then ignored.
const ConstantToken kConstants[] = {
    {8, 1, "Is alpha field", 0, nullptr},
    {8, 2, "Is string var", 24, nullptr},
    {8, 3, "Is text", 2, nullptr},
    {8, 4, "Is real", 1, nullptr},
    {8, 5, "Is integer", 8, nullptr},
    {8, 6, "Is longint", 9, nullptr},
    {8, 7, "Is date", 4, nullptr},
    {8, 8, "Is time", 11, nullptr},
    {8, 9, "Is boolean", 6, nullptr},
    {8, 10, "Is picture", 3, nullptr},
    {8, 12, "Is BLOB", 30, nullptr},
    {8, 13, "Is undefined", 5, nullptr},
    {8, 14, "Is pointer", 23, nullptr},
    {8, 16, "Text array", 18, nullptr},
    {8, 27, "Is object", 38, nullptr},
    {5, 10, "Active 4D Folder", 0, nullptr},
    {5, 14, "Database folder", 4, nullptr},
    {5, 16, "Current resources folder", 6, nullptr},
    {5, 19, "Logs folder", 7, nullptr},
    {5, 33, "Data folder", 9, nullptr},
    {15, 37, "Tab", 9, nullptr},
    {15, 38, "Carriage return", 13, nullptr},
    {15, 40, "Line feed", 10, nullptr},
    {24, 1, "Is a document", 1, nullptr},
    {24, 2, "Is a folder", 0, nullptr},
    {24, 12, "Folder separator", 0, "\\"},
};

// The cast to unsigned char matters because tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string lower(const char* s) {
    std::string out;
    for (; *s; ++s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
    return out;
}

}  // namespace

// Returns a pointer into the static table, valid for the whole program and not to be freed, or
// null for a number not listed.
const CommandToken* commandByNumber(int32_t number) {
    for (const auto& c : kCommands)
        if (c.number == number) return &c;
    return nullptr;
}

// The key must already be lower case, since only the table's side is lowered: "max" finds number
// 3, "Max" finds nothing.
const CommandToken* commandByName(const std::string& key) {
    for (const auto& c : kCommands)
        if (lower(c.name) == key) return &c;
    return nullptr;
}

// Both numbers have to match, because the second is unique only within its theme.
const ConstantToken* constantByNumber(int32_t theme, int32_t number) {
    for (const auto& c : kConstants)
        if (c.theme == theme && c.number == number) return &c;
    return nullptr;
}

// Takes a lower-case key of the full name, spaces included, such as "line feed".
const ConstantToken* constantByName(const std::string& key) {
    for (const auto& c : kConstants)
        if (lower(c.name) == key) return &c;
    return nullptr;
}

// The choice rests on the text pointer, not on the number, so "Active 4D Folder" with value 0 is
// still a longint.
Value constantValue(const ConstantToken& c) { return c.text ? Value::ofText(c.text) : Value::ofLongint(c.longint); }

// Measured in words, not characters, and worked out from the table on each call, so a longer name
// added there raises the limit by itself.
size_t longestConstantName() {
    size_t longest = 1;
    for (const auto& c : kConstants) {
        size_t words = 1;
        // Each space adds one to a start of 1, so "Current resources folder" counts 3. This relies
        // on names having single spaces between words and none at the ends.
        for (const char* p = c.name; *p; ++p) words += *p == ' ';
        if (words > longest) longest = words;
    }
    return longest;
}

}  // namespace harness::script
