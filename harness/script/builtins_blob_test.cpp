// The BLOB built-ins: byte orders, offsets that advance, sizes and texts.
#include <gtest/gtest.h>

#include "script/testing/run_script.h"

namespace {

using harness::script::testing::expectFailures;
using harness::script::testing::runText;

// Runs `statements` on a BLOB $b and shows its bytes as decimal codes.
std::string blobAfter(const std::string& statements, std::string* error) {
    // The script shows $b through BLOB to text with format 3 and prints the code of each character
    // followed by a space, so the bytes 1 and 2 give "1 2 " with the space at the end. The
    // declaration takes the script's first line, so `statements` start on its second.
    auto r = runText("C_BLOB($b)\n" + statements +
                     "\n$t:=BLOB to text($b;3)\n$out:=\"\"\nFor ($i;1;Length($t))\n"
                     "  $out:=$out+String(Character code(Substring($t;$i;1)))+\" \"\nEnd for\nALERT($out)\n");
    *error = r.message;
    // A failed script gives an empty text, which matches none of the expected lists; its message
    // has gone to *error for the caller to print.
    return r.ok ? r.output() : "";
}

// Each case runs as a script of its own, so $b starts empty every time. -2 is 0xFFFFFFFE, hence
// 255 255 255 254 in order 1. An offset past the end fills the gap with zeros: writing at 2 into
// an empty BLOB gives two zeros before the value. An offset held in $o moves on by the bytes
// written, from 1 to 3 for an integer.
TEST(BlobBuiltins, WriteInEachByteOrder) {
    const struct {
        const char* statements;
        const char* bytes;
    } cases[] = {
        {"LONGINT TO BLOB(0x01020304;$b;1)", "1 2 3 4 "},
        {"LONGINT TO BLOB(0x01020304;$b;2)", "4 3 2 1 "},
        {"LONGINT TO BLOB(0x01020304;$b;0)", "4 3 2 1 "},  // native: the machine is little-endian
        {"LONGINT TO BLOB(-2;$b;1)", "255 255 255 254 "},
        {"INTEGER TO BLOB(0x0102;$b;1)", "1 2 "},
        {"INTEGER TO BLOB(0x0102;$b;2)", "2 1 "},
        {"INTEGER TO BLOB(-1;$b;1)", "255 255 "},
        // Without an offset the BLOB becomes the value.
        {"SET BLOB SIZE($b;10)\nINTEGER TO BLOB(7;$b;1)", "0 7 "},
        // With one the value is written there, the BLOB growing as needed.
        {"SET BLOB SIZE($b;4;255)\n$o:=1\nINTEGER TO BLOB(0x0102;$b;1;$o)\nASSERT($o=3)", "255 1 2 255 "},
        {"LONGINT TO BLOB(1;$b;2;2)", "0 0 1 0 0 0 "},
        {"$o:=0\nLONGINT TO BLOB(1;$b;1;$o)\nLONGINT TO BLOB(2;$b;1;$o)\nASSERT($o=8)", "0 0 0 1 0 0 0 2 "},
        {"TEXT TO BLOB(\"abc\";$b;3)", "97 98 99 "},
        {"TEXT TO BLOB(\"abc\";$b;3)\n$o:=2\nTEXT TO BLOB(\"xy\";$b;3;$o)\nASSERT($o=4)", "97 98 120 121 "},
        {"SET BLOB SIZE($b;3;7)", "7 7 7 "},
        {"SET BLOB SIZE($b;3;7)\nSET BLOB SIZE($b;1)", "7 "},
    };
    for (const auto& c : cases) {
        // Names the running statements in a failure; EXPECT_EQ does not stop the loop, so several
        // cases can fail in one run.
        SCOPED_TRACE(c.statements);
        std::string error;
        EXPECT_EQ(blobAfter(c.statements, &error), c.bytes) << error;
    }
}

TEST(BlobBuiltins, ReadInEachByteOrder) {
    // One script makes all the checks, so the first ASSERT that fails ends it and hides those
    // after it. The bytes are 1 2 3 4: order 2 at offset 2 reads 3 and 4 as 0x0403, and order 1 at
    // offset 1 reads 0x0203 and moves $o to 3. In "hello", three characters from offset 1 are
    // "ell", which leaves $o at 4 for the closing "o".
    auto r = runText(
        "C_BLOB($b)\n"
        "LONGINT TO BLOB(0x01020304;$b;1)\n"
        "ASSERT(BLOB to longint($b;1)=0x01020304)\n"
        "ASSERT(BLOB to longint($b;2)=0x04030201)\n"
        "ASSERT(BLOB to longint($b;0)=0x04030201)\n"
        "ASSERT(BLOB to integer($b;1)=0x0102)\n"
        "ASSERT(BLOB to integer($b;2;2)=0x0403)\n"
        "$o:=1\n"
        "ASSERT(BLOB to integer($b;1;$o)=0x0203)\n"
        "ASSERT($o=3)\n"
        "LONGINT TO BLOB(-1;$b;1)\n"
        "ASSERT(BLOB to integer($b;1)=-1;\"integers are signed\")\n"
        "ASSERT(BLOB to longint($b;2)=-1)\n"
        "TEXT TO BLOB(\"hello\";$b;3)\n"
        "ASSERT(BLOB to text($b;3)=\"hello\")\n"
        "$o:=1\n"
        "ASSERT(BLOB to text($b;3;$o;3)=\"ell\")\n"
        "ASSERT($o=4)\n"
        "ASSERT(BLOB to text($b;3;$o)=\"o\")\n"
        "ASSERT(BLOB size($b)=5)\n");
    EXPECT_TRUE(r.ok) << r.message;
}

TEST(BlobBuiltins, RefuseWhatTheyCannotDo) {
    // The number after "t.4dm:" is the script line that fails: 2 where the statement follows the
    // declaration, 3 in the first case, which sizes the BLOB in between.
    expectFailures({
        {"C_BLOB($b)\nSET BLOB SIZE($b;3)\n$n:=BLOB to longint($b;1)\n",
         "t.4dm:3: BLOB to longint reads 4 byte(s) at offset 0, past the end of a 3-byte BLOB"},
        {"C_BLOB($b)\nLONGINT TO BLOB(1;$b;3)\n",
         "t.4dm:2: byte order must be 0 (native), 1 (Macintosh) or 2 (PC), got 3"},
        {"C_BLOB($b)\nTEXT TO BLOB(\"a\";$b;2)\n",
         "t.4dm:2: BLOB text format 2 is not supported; use 3 (text without length)"},
        {"C_BLOB($b)\nSET BLOB SIZE($b;-1)\n", "t.4dm:2: SET BLOB SIZE cannot make a BLOB of -1 bytes"},
        {"C_BLOB($b)\nSET BLOB SIZE($b;0x7FFFFFFF)\n", "t.4dm:2: SET BLOB SIZE: out of memory for 2147483647 bytes"},
        {"C_BLOB($b)\n$n:=BLOB to integer($b;1;-2)\n", "t.4dm:2: BLOB to integer cannot use the negative offset -2"},
        {"C_TEXT($t)\n$n:=BLOB size($t)\n", "t.4dm:2: argument 1 of BLOB size must be a BLOB, $t is a text"},
    });
}

TEST(FileBuiltins, MoveBlobsToDocumentsAndBack) {
    // The bytes 0, 255, 10 and 13 would show a file cut at a zero or line ends translated on the
    // way. The document is deleted at the end, and the last check needs that to have happened.
    auto r = runText(
        "$path:=Temporary folder+\"lathe_script_file_test.bin\"\n"
        "C_BLOB($b;$c)\n"
        "LONGINT TO BLOB(0x00FF0A0D;$b;1)\n"
        "BLOB TO DOCUMENT($path;$b)\n"
        "ASSERT(Test path name($path)=1)\n"
        "ASSERT(Test path name(Temporary folder)=0)\n"
        "DOCUMENT TO BLOB($path;$c)\n"
        "ASSERT($c=$b;\"the bytes come back unchanged\")\n"
        "DELETE DOCUMENT($path)\n"
        "ASSERT(Test path name($path)<0)\n");
    EXPECT_TRUE(r.ok) << r.message;
    auto missing = runText("C_BLOB($b)\nDOCUMENT TO BLOB(\"C:\\\\no such folder\\\\x.bin\";$b)\n");
    EXPECT_FALSE(missing.ok);
    // Only the start of the message is compared, up to the error number, which is left to Windows.
    // The path is escaped once for C++ and once for the script, so the message holds single
    // backslashes.
    EXPECT_EQ(
        missing.message.rfind("t.4dm:2: DOCUMENT TO BLOB cannot open C:\\no such folder\\x.bin (Windows error ", 0), 0u)
        << missing.message;
}

}  // namespace
