// The transfer set format as pure code: building the summary records from
// the 4D method's texts, and writing data file heads, records, trailers and
// the summary file to a ByteSink. Texts are Pascal strings (a length byte,
// then the characters); they are read only within their length.
#pragma once
#include <cstdint>

#include "transfer/byte_sink.h"
#include "transfer/conversion_table.h"
#include "transfer/transfer_records.h"

namespace lathe::transfer {

// Summary record 1 from the head text, with '*' at position 22 and the
// counter at 0. Positions the text does not reach are spaces, except that
// positions 0..2 keep "A00" there.
void buildHeadRecord(HeadRecord& record, const uint8_t* headText, const ConversionTable& table);

// Moves the file counter on by one (65535 wraps to 0), refreshes its copy and
// answers the new value: the sequence number of the data file being begun.
uint16_t advanceCounter(HeadRecord& record);

// Summary records 2 and 3 from a file text. Positions the text does not reach
// are spaces (the digit byte then holds ' ' - '0').
void buildPlainFileRecord(PlainFileRecord& record, const uint8_t* fileText, const HeadRecord& head, uint16_t sequence,
                          const ConversionTable& table);
void buildSumFileRecord(SumFileRecord& record, const uint8_t* fileText, const HeadRecord& head, uint16_t sequence,
                        const ConversionTable& table);

// The data file heads, up to and including the "y" (65 and 80 bytes).
void writePlainFileHead(ByteSink& sink, const HeadRecord& head, const PlainFileRecord& record);
void writeSumFileHead(ByteSink& sink, const HeadRecord& head, const SumFileRecord& record);

// One record by the block rule: a record of up to 250 bytes never crosses a
// block or reaches the block's last six bytes; a longer one starts a block.
void writeRecord(ByteSink& sink, const uint8_t* recordText, const ConversionTable& table);
// The same with the characters as they are: what the identity table writes,
// without passing each byte through it.
void writeRecord(ByteSink& sink, const uint8_t* recordText);

// The decimal number that begins a record text (before conversion): leading
// white space, an optional sign, digits with '.' as the decimal point and an
// optional exponent, the longest such prefix; 0 when there is none. The
// reading does not depend on the process's locale.
double readRecordNumber(const uint8_t* recordText);

// The sum trailer: 'w' for a negative sum, else 'x', then the rounded absolute
// value in at least 12 digits, then "yz". It starts a new block when fewer
// than 15 bytes remain before offset 250.
void writeSumTrailer(ByteSink& sink, double sum);
// The trailer's text alone (at most 320 characters, zero-terminated); answers its length.
int formatSumTrailer(double sum, char* text);

// Finishing: the end ("z", or the trailer for a summed file), the block
// count and last offset into the file's summary record, then zero bytes to
// the end of the block.
void finishPlainFile(ByteSink& sink, PlainFileRecord& record);
void finishSumFile(ByteSink& sink, SumFileRecord& record, double sum);

// "DV01" in full: back to its start, then records 1, 2 and 3.
void writeSummaryFile(ByteSink& sink, const SummaryFile& summary);

// The data file name for a sequence number: "DE" and the number in three
// digits, "DE000" above 999. As a C string of five characters.
void dataFileName(uint16_t sequence, char (&name)[6]);

}  // namespace lathe::transfer
