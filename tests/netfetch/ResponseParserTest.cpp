/*
 * Tests a streaming HTTP response parser that is fed a response in pieces of any size. Feed clears
 * an httpc_Response, passes pieces to httpc_FeedResponse until the answer is not kFeedMore, then
 * parses the status line and closes the download file. It then reads the body from memory or from
 * the download file into an Outcome that the tests compare. One table of cases covers
 * Content-Length and chunked bodies, the 2048-byte memory threshold, the 1024-byte head limit and
 * malformed input, and it is replayed split at every byte. Other tests cover the body limit, the
 * download file, status lines, field lookup and hex parsing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ResponseParser.h"
#include "TempFolder.h"

namespace {

// What a reader can see of a parsed response.
struct Outcome {
    std::int32_t result = -1;
    std::int32_t statusResult = -1;
    std::int32_t status = 0;
    std::string head;
    std::int32_t place = -1;
    std::int32_t length = -1;
    // Filled only when the feed completes, so rejected and unfinished responses keep an empty body
    // and still compare equal between whole and split feeds.
    std::string body;

    // The defaulted comparison checks every field, head and body text included, which the
    // split-feed test relies on.
    bool operator==(const Outcome&) const = default;
};

// Used by gtest to print an Outcome on failure; head and body text are left out and only the
// body's size is printed, so a mismatch in their contents can print two identical lines.
std::ostream& operator<<(std::ostream& stream, const Outcome& outcome)
{
    return stream << "result " << outcome.result << ", status " << outcome.status << ", place " << outcome.place
                  << ", length " << outcome.length << ", body of " << outcome.body.size() << " bytes";
}

// Feeds the response in pieces cut at the given positions, as the receive
// loop does, until the parser answers something other than "more".
Outcome Feed(const std::string& response, const std::vector<std::size_t>& cuts)
{
    auto parsed = std::make_unique<httpc_Response>();
    httpc_ClearResponse(*parsed);
    Outcome outcome;
    std::size_t from = 0;
    // The response's own end is added as the last cut, so an empty cut list feeds the whole
    // response in one call; cuts must rise and stay inside the response.
    std::vector<std::size_t> ends = cuts;
    ends.push_back(response.size());
    for (std::size_t end : ends) {
        outcome.result = httpc_FeedResponse(static_cast<std::int32_t>(end - from), response.data() + from, *parsed);
        from = end;
        // Stops at the first answer other than "more", so any bytes after the point where the
        // parser completed or rejected are never offered to it.
        if (outcome.result != kFeedMore) {
            break;
        }
    }
    // The status line is parsed whatever the feed result, with no reason buffer, so statusResult
    // is part of every compared Outcome.
    outcome.statusResult = httpc_ParseStatusLine(*parsed, &outcome.status, nullptr);
    outcome.head = parsed->responseHead;
    outcome.place = parsed->bodyPlace;
    outcome.length = parsed->contentLength;
    // The download file is closed on every path and before the body is read back from it.
    httpc_CloseDownloadFile(*parsed);
    if (outcome.result == kFeedComplete) {
        // bodyPlace 1 means the body sits in bodyBuffer with bytesReceived bytes; any other value
        // means it went to the file named by downloadName.
        outcome.body = parsed->bodyPlace == 1 ? std::string(parsed->bodyBuffer, parsed->bytesReceived)
                                              : testsupport::ReadWholeFile(parsed->downloadName);
    }
    return outcome;
}

Outcome FeedWhole(const std::string& response)
{
    return Feed(response, {});
}

// Deterministic pseudo-random bytes: the same count and seed always give the same string, and
// different seeds give different content. With seed 1 the first step gives 1103527590, shifted
// right 16 is 16838, and its low byte is 198.
std::string Bytes(std::size_t count, unsigned seed = 1)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245 + 12345;
        bytes[i] = static_cast<char>((seed >> 16) & 0xFF);
    }
    return bytes;
}

// Wraps a body in a minimal 200 response with a matching Content-Length; for example "hi" becomes
// "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi".
std::string WithLength(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// Each chunk gets a lower-case hex size line and a CRLF after its data; for example {"hello"}
// gives the chunked head, then "5\r\nhello\r\n", then the ending. The default ending is the zero
// chunk with no trailers.
std::string Chunked(const std::vector<std::string>& chunks, const std::string& ending = "0\r\n\r\n")
{
    std::string text = kChunkedHead;
    char size[16];
    for (const std::string& chunk : chunks) {
        std::snprintf(size, sizeof size, "%zx", chunk.size());
        text += size + std::string("\r\n") + chunk + "\r\n";
    }
    return text + ending;
}

// One row of the shared table. The result is one of the kFeed constants, and body and place are
// only checked when the result is kFeedComplete.
struct ParseCase {
    const char* name;
    std::string response;
    std::int32_t result;
    std::string body;      // for complete responses
    // 1 when the body is expected in memory, 0 when it is expected in the download file.
    std::int32_t place = 1;
};

std::vector<ParseCase> ParseCases()
{
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    // 17 + 8 + 976 + 2 + 19 + 2 = 1024 bytes of head.
    const std::string head1024 =
        "HTTP/1.1 200 OK\r\nX-Fill: " + std::string(976, 'f') + "\r\nContent-Length: 2\r\n\r\n";
    // Kept as a char array so the NUL inside the field value survives; the std::string built from
    // it drops only the terminator through sizeof minus one.
    const char nulHead[] = "HTTP/1.1 200 OK\r\nX-A: a\0b\r\nContent-Length: 0\r\n\r\n";
    // The order matters: the test below checks that entry 7 has a head of exactly 1024 bytes. The
    // 2048 and 2049 rows bracket the memory threshold. The three chunks of 1000 bytes (3000 in
    // all) cross it while chunks keep arriving.
    return {
        {"length body in the block of the head", WithLength("hello"), kFeedComplete, "hello"},
        {"empty body", WithLength(""), kFeedComplete, ""},
        {"2048 bytes stay in memory", WithLength(Bytes(2048)), kFeedComplete, Bytes(2048)},
        {"2049 bytes go to the download file", WithLength(Bytes(2049)), kFeedComplete, Bytes(2049), 0},
        {"bytes after the body are not taken", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", kFeedComplete,
         "abc"},
        {"field name in another case", "HTTP/1.1 200 OK\r\ncontent-LENGTH:5\r\n\r\nhello", kFeedComplete, "hello"},
        {"longer field name that holds the name",
         "HTTP/1.1 200 OK\r\nX-Content-Length: 3\r\nContent-Length: 5\r\n\r\nhello", kFeedComplete, "hello"},
        {"head of exactly 1024 bytes", head1024 + "ok", kFeedComplete, "ok"},
        {"one chunk", Chunked({alphabet}), kFeedComplete, alphabet},
        {"chunk with an extension", kChunkedHead + "1a;name=value\r\n" + alphabet + "\r\n0\r\n\r\n", kFeedComplete,
         alphabet},
        {"upper-case chunk size", kChunkedHead + "1A\r\n" + alphabet + "\r\n0\r\n\r\n", kFeedComplete, alphabet},
        {"every chunk is kept", Chunked({"hello", " ", "world"}), kFeedComplete, "hello world"},
        {"chunks past 2048 bytes move to the file", Chunked({Bytes(1000, 1), Bytes(1000, 2), Bytes(1000, 3)}),
         kFeedComplete, Bytes(1000, 1) + Bytes(1000, 2) + Bytes(1000, 3), 0},
        {"trailer lines after the last chunk", Chunked({"abc"}, "0\r\nX-Checksum: 1\r\nX-More: 2\r\n\r\n"),
         kFeedComplete, "abc"},
        {"no chunks at all", Chunked({}), kFeedComplete, ""},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", kFeedRejected, ""},
        {"length past 31 bits", "HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\nx", kFeedRejected, ""},
        {"length past 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nx", kFeedRejected,
         ""},
        {"length with a sign", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\nhello", kFeedRejected, ""},
        {"length followed by other text", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello", kFeedRejected, ""},
        {"empty length", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\nhello", kFeedRejected, ""},
        {"blank before the colon", "HTTP/1.1 200 OK\r\nContent-Length : 5\r\n\r\nhello", kFeedRejected, ""},
        {"length line without a colon", "HTTP/1.1 200 OK\r\nContent-Length 5\r\n\r\nhello", kFeedRejected, ""},
        {"head longer than 1024 bytes", "HTTP/1.1 200 OK\r\nX-Fill: " + std::string(1024, 'f') + "\r\n\r\n",
         kFeedRejected, ""},
        {"NUL in the head", std::string(nulHead, sizeof nulHead - 1),
         kFeedRejected, ""},
        {"chunk size past 31 bits", kChunkedHead + "80000000\r\nabc", kFeedRejected, ""},
        {"chunk-size line longer than 39 characters", kChunkedHead + "3;" + std::string(38, 'x') + "\r\nabc\r\n0\r\n\r\n",
         kFeedRejected, ""},
        {"chunk longer than its size", kChunkedHead + "5\r\nhelloXX\r\n0\r\n\r\n", kFeedRejected, ""},
        {"chunk-size line without digits", kChunkedHead + "zz\r\nabc\r\n0\r\n\r\n", kFeedRejected, ""},
        {"chunk-size line ended by a bare line feed", kChunkedHead + "5\nhello\r\n0\r\n\r\n", kFeedRejected, ""},
        {"trailer longer than 1024 bytes", Chunked({"abc"}, "0\r\nX-T: " + std::string(1100, 't') + "\r\n\r\n"),
         kFeedRejected, ""},
        {"body shorter than announced", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", kFeedMore, ""},
        {"chunked body without its last chunk", kChunkedHead + "5\r\nhello\r\n", kFeedMore, ""},
        {"head without its empty line", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n", kFeedMore, ""},
    };
}

// Every parser test runs inside an installation tree, so the relative download file name lands in
// a fresh working folder.
class ResponseParserTest : public ::testing::Test {
protected:
    testsupport::InstallationTree m_installation; // the working folder takes the download file
};

TEST_F(ResponseParserTest, ResponsesGiveTheirResultAndBody)
{
    // Guards the premise of the 1024-byte row: the end of its empty line, plus four bytes for the
    // CRLF pair, must fall exactly at byte 1024.
    ASSERT_EQ(ParseCases()[7].response.find("\r\n\r\n") + 4, 1024u);
    for (const ParseCase& testCase : ParseCases()) {
        SCOPED_TRACE(testCase.name);
        const Outcome outcome = FeedWhole(testCase.response);
        EXPECT_EQ(outcome.result, testCase.result);
        if (testCase.result == kFeedComplete) {
            EXPECT_EQ(outcome.body, testCase.body);
            // The reported length equals the decoded body size for chunked bodies too, so the
            // parser must sum the chunk sizes into contentLength.
            EXPECT_EQ(outcome.length, static_cast<std::int32_t>(testCase.body.size()));
            EXPECT_EQ(outcome.place, testCase.place);
            EXPECT_EQ(outcome.statusResult, 0);
            EXPECT_EQ(outcome.status, 200);
        }
    }
}

TEST_F(ResponseParserTest, EveryResponseSplitAtEveryByteGivesTheSameResult)
{
    for (const ParseCase& testCase : ParseCases()) {
        SCOPED_TRACE(testCase.name);
        const Outcome whole = FeedWhole(testCase.response);
        // Every single cut point, from after the first byte to before the last, must give the
        // Outcome of the whole feed, including unfinished and rejected cases.
        for (std::size_t cut = 1; cut < testCase.response.size(); ++cut) {
            const Outcome split = Feed(testCase.response, {cut});
            // ASSERT stops at the first bad cut of a case, so one parser fault gives one message
            // instead of hundreds.
            ASSERT_EQ(split, whole) << "cut after byte " << cut;
        }
        std::vector<std::size_t> everyByte;
        for (std::size_t cut = 1; cut < testCase.response.size(); ++cut) {
            everyByte.push_back(cut);
        }
        // The harshest split: every byte arrives in its own call, so every state boundary of the
        // parser is crossed mid-token.
        EXPECT_EQ(Feed(testCase.response, everyByte), whole) << "one byte a block";
    }
}

TEST_F(ResponseParserTest, ChunkedBodyShowsItsWholeLengthInTheHead)
{
    const Outcome outcome = FeedWhole(Chunked({"hello", " world"}));
    ASSERT_EQ(outcome.result, kFeedComplete);
    // After a chunked body completes, the stored head gains a Content-Length line holding the
    // decoded total (5 + 6 = 11) just before the empty line.
    EXPECT_EQ(outcome.head, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 11\r\n\r\n");
}

TEST_F(ResponseParserTest, LongBodyReplacesAnEarlierDownloadFile)
{
    // The old file is larger (9000 bytes) than the new body (3000), so an exact match below shows
    // the old contents were fully replaced and not just overwritten at the front.
    testsupport::WriteWholeFile("morquent_brim_vale_download.bvx", Bytes(9000, 7));
    const Outcome outcome = FeedWhole(WithLength(Bytes(3000, 8)));
    ASSERT_EQ(outcome.result, kFeedComplete);
    EXPECT_EQ(testsupport::ReadWholeFile("morquent_brim_vale_download.bvx"), Bytes(3000, 8));
}

// A body limit refuses a response as soon as its length shows it is too
// long: at the head for a Content-Length, at the chunk that passes the limit
// for a chunked body. The bytes after that point are never looked at.
TEST_F(ResponseParserTest, ABodyLimitRefusesALongerBodyAsSoonAsItShows)
{
    struct Case {
        const char* what;
        std::string response;
        // Zero means no bound is checked; such cases only check the final result.
        std::size_t refusedBefore; // the parser says "refused" before taking this many bytes
        std::int32_t result;
    };
    // 300000000 is far above the limit of 19, so the head alone is enough to refuse.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 300000000\r\n\r\n";
    const std::string chunked = Chunked({std::string(15, 'a'), std::string(15, 'b')});
    // For the chunked case the 15 'a' bytes fit, and the fifth 'b' would make 20 body bytes, one
    // past 19. So the refusal must come before the byte after that fifth 'b' is taken.
    const Case cases[] = {
        {"a Content-Length above the limit", head + "abc", head.size() + 1, kFeedRejected},
        {"a chunked body that grows past it", chunked, chunked.find('b') + 6, kFeedRejected},
        {"a body of exactly the limit", WithLength(std::string(19, 'c')), 0, kFeedComplete},
        {"a longer body in memory", WithLength(std::string(20, 'c')), 0, kFeedRejected},
    };
    for (const Case& item : cases) {
        auto parsed = std::make_unique<httpc_Response>();
        httpc_ClearResponse(*parsed);
        // The limit is set after one clear and checked after a second, which shows that
        // httpc_ClearResponse keeps bodyLimit while it resets the rest.
        parsed->bodyLimit = 19;
        httpc_ClearResponse(*parsed); // the limit outlives a new response
        std::int32_t result = kFeedMore;
        std::size_t taken = 0;
        // Feeds one byte per call until the parser answers or the bytes run out, so taken counts
        // exactly how far the parser read.
        while (result == kFeedMore && taken < item.response.size()) {
            result = httpc_FeedResponse(1, item.response.data() + taken, *parsed);
            ++taken;
        }
        httpc_CloseDownloadFile(*parsed);
        EXPECT_EQ(result, item.result) << item.what;
        if (item.refusedBefore > 0) {
            // For the Content-Length case this means taken is at most head.size(), so the refusal
            // came no later than the head's last byte.
            EXPECT_LT(taken, item.refusedBefore) << item.what;
        }
    }
}

// The download file is always a new file of its own: a link at its name is
// removed, and what it pointed at stays as it was.
TEST_F(ResponseParserTest, TheDownloadFileNeverWritesThroughALink)
{
    testsupport::TempFolder outside;
    testsupport::WriteWholeFile(outside.Path() / "victim", "keep me");
    // The link sits at the download file's name in the working folder and points at a file outside
    // the installation tree.
    std::filesystem::create_symlink(outside.Path() / "victim", "morquent_brim_vale_download.bvx");

    const Outcome outcome = FeedWhole(WithLength(Bytes(3000, 8)));

    ASSERT_EQ(outcome.result, kFeedComplete);
    EXPECT_EQ(testsupport::ReadWholeFile(outside.Path() / "victim"), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink("morquent_brim_vale_download.bvx"));
    EXPECT_EQ(testsupport::ReadWholeFile("morquent_brim_vale_download.bvx"), Bytes(3000, 8));
}

// A head fed to the parser, the expected return (0 ok, -1 refused), and the code and reason
// expected on success.
struct StatusCase {
    const char* head;
    std::int32_t result;
    std::int32_t code;
    std::string reason;
};

TEST(ResponseStatusTest, StatusLineIsTheFirstLineOfTheHead)
{
    // Only an "HTTP/1.1" first line with a three-digit code is accepted; a matching line later in
    // the head does not count. The reason may be empty, and a line without its CRLF is refused
    // even when the text before it is valid.
    const std::vector<StatusCase> cases = {
        {"HTTP/1.1 404 Not Found\r\n\r\n", 0, 404, "Not Found"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0, 200, "OK"},
        {"HTTP/1.1 204\r\n\r\n", 0, 204, ""},
        {"HTTP/1.1 500 Internal Server Error\r\n", 0, 500, "Internal Server Error"},
        {"HTTP/1.0 200 OK\r\n\r\n", -1, 0, ""},
        {"ICY 200 OK\r\nVia: HTTP/1.1 200 OK\r\n\r\n", -1, 0, ""},
        {"HTTP/1.1 20 OK\r\n\r\n", -1, 0, ""},
        {"HTTP/1.1 2000 OK\r\n\r\n", -1, 0, ""},
        {"HTTP/1.1 200 OK", -1, 0, ""},
        {"HTTP/1.1 200 " "\r\n\r\n", 0, 200, ""},
    };
    for (const StatusCase& testCase : cases) {
        SCOPED_TRACE(testCase.head);
        auto parsed = std::make_unique<httpc_Response>();
        // The feed's answer is ignored: some heads lack the empty line and stay unfinished, yet
        // their status line must still parse.
        httpc_FeedResponse(static_cast<std::int32_t>(std::strlen(testCase.head)), testCase.head, *parsed);
        std::int32_t code = 0;
        // The sentinel is only checked on success, where it must have been overwritten by the
        // parsed reason or by an empty string.
        char reason[260] = "unchanged";
        ASSERT_EQ(httpc_ParseStatusLine(*parsed, &code, reason), testCase.result);
        if (testCase.result == 0) {
            EXPECT_EQ(code, testCase.code);
            EXPECT_EQ(std::string(reason), testCase.reason);
        }
    }
}

TEST(ResponseStatusTest, LongReasonIsCutTo259Characters)
{
    const std::string head = "HTTP/1.1 200 " + std::string(400, 'r') + "\r\n\r\n";
    auto parsed = std::make_unique<httpc_Response>();
    httpc_FeedResponse(static_cast<std::int32_t>(head.size()), head.data(), *parsed);
    std::int32_t code = 0;
    char reason[260];
    // Filling the buffer with 'z' leaves no NUL, so the string comparison shows the parser itself
    // terminated the reason at index 259.
    std::memset(reason, 'z', sizeof reason);
    ASSERT_EQ(httpc_ParseStatusLine(*parsed, &code, reason), 0);
    EXPECT_EQ(std::string(reason), std::string(259, 'r'));
}

struct FieldCase {
    const char* fields; // the lines between the status line and the empty line
    const char* name;
    std::int32_t result;
    std::string value;
};

TEST(ResponseFieldTest, FieldIsFoundInItsOwnLineByNameWithoutRegardToCase)
{
    // Results: 1 found, 0 not present, 2 a line that starts with the name but lacks a proper
    // colon. Names match whole and regardless of case, so Server and ServerName never stand in for
    // each other. Values are trimmed at both ends, and the first matching line wins.
    const std::vector<FieldCase> cases = {
        {"Content-Type: text/plain\r\n", "content-type", 1, "text/plain"},
        {"X-Spaced:   a b  \r\n", "X-Spaced", 1, "a b"},
        {"X-Tight:value\r\n", "x-tight", 1, "value"},
        {"X-Empty:\r\n", "X-Empty", 1, ""},
        {"Server: one\r\nServerName: two\r\n", "Server", 1, "one"},
        {"ServerName: two\r\nServer: one\r\n", "Server", 1, "one"},
        {"Server: one\r\nServerName: two\r\n", "ServerName", 1, "two"},
        {"X-Content-Length: 3\r\nContent-Length: 5\r\n", "Content-Length", 1, "5"},
        {"X-Other: Host: z\r\n", "Host", 0, ""},
        {"Content-Type: text/plain\r\n", "Content-Encoding", 0, ""},
        {"Broken-Field\r\n", "Broken-Field", 2, ""},
        {"Broken-Field value\r\n", "broken-field", 2, ""},
        {"Spaced-Name : v\r\n", "Spaced-Name", 2, ""},
        {"Other-Line\r\nX-Good: fine\r\n", "X-Good", 1, "fine"},
    };
    for (const FieldCase& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.fields) + " / " + testCase.name);
        // The status line's reason is made to look like a Content-Length field, and every case is
        // followed by a real "Content-Length: 8" line. Lookups must skip the first line and stop
        // at the empty line; the 8-byte body is "Foo: bod".
        const std::string head = std::string("HTTP/1.1 200 Content-Length: 7\r\n") + testCase.fields +
                                 "Content-Length: 8\r\n\r\nFoo: body";
        auto parsed = std::make_unique<httpc_Response>();
        httpc_FeedResponse(static_cast<std::int32_t>(head.size()), head.data(), *parsed);
        char out[260] = "unchanged";
        ASSERT_EQ(httpc_FindResponseField(testCase.name, *parsed, out), testCase.result);
        if (testCase.result == 1) {
            EXPECT_EQ(std::string(out), testCase.value);
        }
    }
}

TEST(ResponseFieldTest, BodyAndStatusLineAreNotFields)
{
    // Here the body "Foo: bar" is exactly the announced 8 bytes, so the feed completes; the field
    // search must still not reach it.
    const std::string response = "HTTP/1.1 200 Content-Length: 7\r\nContent-Length: 8\r\n\r\nFoo: bar";
    auto parsed = std::make_unique<httpc_Response>();
    ASSERT_EQ(httpc_FeedResponse(static_cast<std::int32_t>(response.size()), response.data(), *parsed), kFeedComplete);
    char out[260] = "";
    EXPECT_EQ(httpc_FindResponseField("Foo", *parsed, out), 0);
    ASSERT_EQ(httpc_FindResponseField("Content-Length", *parsed, out), 1);
    EXPECT_EQ(std::string(out), "8");
}

TEST(ResponseFieldTest, LongValueIsCutTo259Characters)
{
    const std::string head = "HTTP/1.1 200 OK\r\nX-Long: " + std::string(400, 'v') + "\r\n\r\n";
    auto parsed = std::make_unique<httpc_Response>();
    httpc_FeedResponse(static_cast<std::int32_t>(head.size()), head.data(), *parsed);
    char out[260];
    std::memset(out, 'z', sizeof out);
    ASSERT_EQ(httpc_FindResponseField("X-Long", *parsed, out), 1);
    EXPECT_EQ(std::string(out), std::string(259, 'v'));
}

TEST(ResponseParseHexTest, HexNumbersAtTheStartOfTheText)
{
    // Parsing reads hex digits of either case from the start and stops at the first non-digit. It
    // returns -1 when no digit leads or when the value passes 0x7FFFFFFF. Leading zeros are fine
    // (9 digits give 26), while nine f digits overflow.
    const std::vector<std::pair<const char*, std::int32_t>> cases = {
        {"1a", 26}, {"1A", 26}, {"1a;name=value", 26}, {"ff ", 255}, {"0", 0}, {"00000001a", 26},
        {"7fffffff", 0x7FFFFFFF}, {"80000000", -1}, {"fffffffff", -1}, {"", -1}, {";x", -1}, {"g1", -1},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(httpc_ParseHex(text), value) << text;
    }
}

} // namespace
