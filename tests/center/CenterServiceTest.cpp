// The center as its clients meet it: the site tool, browsers, scripts, the
// command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "CenterTestSupport.h"
#include "center/CenterService.h"
#include "center/ConsoleAuth.h"
#include "center/ReportStore.h"
#include "core/UserMessages.h"
#include "platform/ProfileFile.h"
#include "report/RenderHtml.h"
#include "report/ReportFileReader.h"
#include "support/RunVok.h"
#include "support/TempDir.h"

namespace vok::center {
namespace {

using namespace test;
using vok::test::Outcome;
using vok::test::Quote;
using vok::test::TempDir;

// The site tool's `vok upload` of a file to the center.
Outcome Upload(const CenterProcess& center, const std::string& file) {
    return vok::test::RunVok(center.Dir(),
                             "upload --server " + center.Server() + " " + Quote(file));
}

TEST(CenterReceiving, SiteClientUploadIsStoredOnceByteForByteUnderItsNameAsMetadata) {
    CenterProcess center;
    ASSERT_TRUE(center.UserAdded() && center.Start()) << center.Log();
    const std::string bytes = ReportBytes("VK82C10417", "St. Mary");
    const std::string file = center.Dir().Write("site/REPORT_VK82C10417.VOK", bytes);
    for (int round = 0; round < 2; ++round) {
        const Outcome sent = Upload(center, file);
        EXPECT_EQ(sent.status, 0) << sent.err;
        EXPECT_NE(sent.err.find(kUploadSuccessMessage), std::string::npos) << sent.err;
    }
    EXPECT_EQ(center.ReportIds().size(), 1u);
    EXPECT_EQ(BodyOf(Get(center.Port(), "/reports/1/file", kBasic)), bytes);

    // The report page is what `vok report` writes, under a sandboxing policy.
    const std::string page = Get(center.Port(), "/reports/1/html", kBasic);
    EXPECT_EQ(BodyOf(page), RenderHtml(ReportFileReader::ReadReportFile(ProfileFile::Parse(bytes)),
                                       DefinitionFile::Load(test::kExampleDefinitions)));
    EXPECT_EQ(HeaderOf(page, "Content-Security-Policy"), CenterService::kReportPagePolicy);

    // Sent names are metadata, never paths, and quoted safely in a download.
    const std::string escape = center.Dir().File("escaped.VOK");
    int day = 1;
    for (const std::string& name :
         {"../../../../../../" + escape.substr(1), std::string("C:\\VOK\\..\\..\\evil.VOK"),
          std::string("a\";b=c.VOK")}) {
        const std::string answer =
            Exchange(center.Port(), SiteUpload(name, ReportBytes("VK1", "H", day++)));
        EXPECT_EQ(BodyOf(answer), "200\n") << answer;
    }
    EXPECT_FALSE(std::filesystem::exists(escape));
    const std::string api = BodyOf(Get(center.Port(), "/api/reports", kBasic));
    for (const char* stored :
         {"\"escaped.VOK\"", "\"evil.VOK\"", "\"a\\\";b=c.VOK\"", "\"sender\":\"127.0.0.1\""}) {
        EXPECT_NE(api.find(stored), std::string::npos) << stored << " in " << api;
    }
    EXPECT_EQ(HeaderOf(Get(center.Port(), "/reports/4/file", kBasic), "Content-Disposition"),
              "attachment; filename=\"a__b=c.VOK\"; filename*=UTF-8''a%22%3Bb%3Dc.VOK");
}

TEST(CenterReceiving, RefusedUploadsGetTheFailureMessageAndStoreNothing) {
    const std::string report = ReportBytes("VK1", "H");
    CenterProcess center("", {"--max-report-size", std::to_string(report.size() - 1)});
    ASSERT_TRUE(center.UserAdded() && center.Start()) << center.Log();
    // Through the site tool: a file that is not a report, one over the limit.
    for (const std::string& bytes : {std::string("[SERVICE]\r\nMODEL=x\r\n"), report}) {
        const Outcome sent = Upload(center, center.Dir().Write("x.VOK", bytes));
        EXPECT_EQ(sent.status, 1) << sent.err;
        EXPECT_NE(sent.err.find(kUploadFailedMessage), std::string::npos) << sent.err;
    }
    // Another field, a part without a file name, a body cut under its length.
    const std::string whole = SiteUpload("C:\\a.VOK", report);
    const std::size_t bodyAt = whole.find("\r\n\r\n") + 4;
    const std::string length = std::to_string(whole.size() - bodyAt);
    std::string otherField = whole;
    otherField.replace(otherField.find("name=\"userfile\""), 15, "name=\"otherfil\"");
    std::string noFileName = whole;
    noFileName.replace(noFileName.find("; filename=\"C:\\a.VOK\""), 20, std::string(20, ' '));
    std::string truncated = whole.substr(0, whole.size() - 10);
    truncated.replace(truncated.find(length), length.size(),
                      std::to_string(truncated.size() - bodyAt));
    for (const std::string& request :
         {otherField, noFileName, truncated,
          std::string("POST /VOK/index.php HTTP/1.1\r\nContent-Type: text/plain\r\n"
                      "Content-Length: 3\r\n\r\n200"),
          std::string("GET /VOK/index.php HTTP/1.1\r\n\r\n")}) {
        const std::string answer = Exchange(center.Port(), request);
        EXPECT_GE(StatusOf(answer), 400) << answer;
        EXPECT_FALSE(BodyOf(answer).starts_with("200")) << answer;
    }
    EXPECT_TRUE(center.ReportIds().empty());
    const std::string metrics = BodyOf(Get(center.Port(), "/metrics", kBasic));
    for (const char* reason :
         {"reason=\"not_report\"} 1", "reason=\"too_large\"} 1", "reason=\"no_userfile\"} 2"}) {
        EXPECT_NE(metrics.find(reason), std::string::npos) << reason << "\n" << metrics;
    }
}

TEST(CenterConsole, LoginSessionsBasicAndRefusals) {
    CenterProcess center;
    ASSERT_TRUE(center.UserAdded() && center.Start()) << center.Log();
    const std::uint16_t port = center.Port();
    ASSERT_EQ(BodyOf(Exchange(port, SiteUpload("a.VOK", ReportBytes("VK5001", "H")))), "200\n");
    // Pages send a browser to the login; scripts get 401 and a Basic challenge.
    for (const char* page : {"/", "/generators.csv", "/generators/VK5001", "/reports/1",
                             "/reports/1/html", "/reports/1/file", "/reports/999", "/logout"}) {
        const std::string answer = Get(port, page);
        EXPECT_EQ(StatusOf(answer), 303) << page;
        EXPECT_EQ(HeaderOf(answer, "Location"), "/login") << page;
        EXPECT_EQ(BodyOf(answer).find("VK5001"), std::string::npos) << page;
    }
    for (const char* api : {"/api/reports", "/api/generators", "/metrics"}) {
        const std::string answer = Get(port, api);
        EXPECT_EQ(StatusOf(answer), 401) << api;
        EXPECT_NE(HeaderOf(answer, "WWW-Authenticate").find("Basic"), std::string::npos);
        EXPECT_EQ(StatusOf(Get(port, api, kBasic)), 200) << api;
        EXPECT_EQ(StatusOf(Get(port, api, "Authorization: Basic ZW5naW5lZXI6d3Jvbmc=\r\n")), 401);
    }
    EXPECT_EQ(BodyOf(Get(port, "/healthz")), "ok\n");
    EXPECT_EQ(StatusOf(Get(port, "/static/../center.db")), 404);
    // Pages with report data are never kept by the browser.
    EXPECT_EQ(HeaderOf(Get(port, "/reports/1", kBasic), "Cache-Control"), "no-store");
    // Even an answer to bytes that are no request carries the common headers.
    const std::string bad = Exchange(port, "\x16\x03\x01 junk\r\n\r\n");
    EXPECT_EQ(StatusOf(bad), 400);
    for (const char* header : {"Content-Security-Policy: default-src 'none'",
                               "X-Content-Type-Options: nosniff", "Connection: close"}) {
        EXPECT_NE(bad.find(header), std::string::npos) << header;
    }

    const auto login = [port](const std::string& form, const std::string& extra = "") {
        return Exchange(port,
                        "POST /login HTTP/1.1\r\nContent-Type: "
                        "application/x-www-form-urlencoded\r\n" +
                            extra + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" +
                            form);
    };
    const std::string wrong = login("user=engineer&password=nope");
    EXPECT_EQ(StatusOf(wrong), 401);
    EXPECT_NE(BodyOf(wrong).find("<form"), std::string::npos);
    EXPECT_EQ(HeaderOf(wrong, "Set-Cookie"), "");

    const std::string plain = login("user=engineer&password=correct+horse");
    EXPECT_EQ(StatusOf(plain), 303);
    EXPECT_EQ(HeaderOf(plain, "Location"), "/");
    const std::string cookie = HeaderOf(plain, "Set-Cookie");
    EXPECT_NE(cookie.find("; HttpOnly; SameSite=Strict"), std::string::npos) << cookie;
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << cookie;
    EXPECT_NE(
        HeaderOf(login("user=engineer&password=correct+horse", "X-Forwarded-Proto: https\r\n"),
                 "Set-Cookie")
            .find("; Secure"),
        std::string::npos);

    const std::string session = "Cookie: other=1; " + cookie.substr(0, cookie.find(';')) + "\r\n";
    EXPECT_EQ(StatusOf(Get(port, "/", session)), 200);
    EXPECT_EQ(StatusOf(Get(port, "/api/reports", session)), 200);
    EXPECT_EQ(StatusOf(Exchange(
                  port, "POST /logout HTTP/1.1\r\nContent-Length: 0\r\n" + session + "\r\n")),
              303);
    EXPECT_EQ(StatusOf(Get(port, "/", session)), 303);  // the session is gone

    // Ten failures from one address close the door, even to the right password.
    for (int i = 0; i < static_cast<int>(ConsoleAuth::kMaxFailures) - 1; ++i) {
        login("user=nobody&password=x");
    }
    EXPECT_EQ(StatusOf(login("user=engineer&password=correct+horse")), 429);
    EXPECT_EQ(StatusOf(Get(port, "/api/reports", kBasic)), 429);
}

TEST(CenterConsole, PasswordFloodDoesNotHoldUpUploads) {
    CenterProcess center("", {"--workers", "16"});
    ASSERT_TRUE(center.UserAdded() && center.Start()) << center.Log();
    // Forty wrong Basic logins at once from forty addresses behind the proxy.
    std::atomic<int> busy{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 40; ++i) {
        flood.emplace_back([&, i] {
            const std::string answer = Get(center.Port(), "/api/reports",
                                           "X-Forwarded-For: 10.1.0." + std::to_string(i) +
                                               "\r\nAuthorization: Basic ZW5naW5lZXI6d3Jvbmc=\r\n");
            busy += StatusOf(answer) == 503 ? 1 : 0;
        });
    }
    const auto started = std::chrono::steady_clock::now();
    const Result<bool> sent = center.Upload(center.Dir().Write("r.VOK", ReportBytes("VK1", "H")));
    const auto took = std::chrono::steady_clock::now() - started;
    for (std::thread& t : flood) {
        t.join();
    }
    ASSERT_TRUE(sent) << sent.error();
    EXPECT_TRUE(*sent);
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_GT(busy, 0);
}

TEST(CenterReceiving, TwoCentersOnOnePostgresqlSeeEachOthersReports) {
    std::string whyNot;
    const std::string url = test::FreshPostgres(whyNot);
    if (!whyNot.empty()) {
        GTEST_SKIP() << whyNot;
    }
    CenterProcess first(url);
    CenterProcess second(url);
    ASSERT_TRUE(first.UserAdded() && first.Start()) << first.Log();
    ASSERT_TRUE(second.UserAdded() && second.Start()) << second.Log();
    const std::string file = first.Dir().Write("r.VOK", ReportBytes("VK7", "Shared"));
    EXPECT_EQ(Upload(first, file).status, 0);
    EXPECT_EQ(Upload(second, file).status, 0);  // the same bytes: one report
    EXPECT_EQ(Upload(second, second.Dir().Write("s.VOK", ReportBytes("VK8", "Other"))).status, 0);
    const std::string api = BodyOf(Get(first.Port(), "/api/generators", kBasic));
    EXPECT_NE(api.find("\"serial\":\"VK8\""), std::string::npos) << api;
    EXPECT_EQ(second.ReportIds().size(), 2u);
}

// `vok-center import ARGUMENTS` run in `dir`: its exit status and output.
Outcome Import(const TempDir& dir, const std::string& arguments) {
    const int status =
        std::system(("cd " + Quote(dir.path().string()) + " && " + Quote(VOK_CENTER_PATH) +
                     " import " + arguments + " >out.txt 2>&1")
                        .c_str());
    return {WEXITSTATUS(status), vok::test::ReadAll(dir.File("out.txt")), ""};
}

TEST(CenterCommand, ImportCountsStoredDuplicateAndRejectedFiles) {
    TempDir dir;
    const std::string one = ReportBytes("VK1", "H", 1);
    dir.Write("old/a.VOK", one);
    dir.Write("old/copy of a.VOK", one);
    dir.Write("old/b.VOK", ReportBytes("VK2", "H", 2));
    dir.Write("old/deeper/c.VOK", ReportBytes("VK1", "H", 3));
    dir.Write("old/notes.txt", "not a report\n");
    dir.Write("old/empty.VOK", "");
    const Outcome imported = Import(dir, "old --data-dir data");
    EXPECT_EQ(imported.status, 1) << imported.out;
    for (const char* line :
         {"3 stored, 1 duplicate, 2 rejected", "rejected old/notes.txt: not a report file",
          "rejected old/empty.VOK: empty file", "import: 6 of 6 files"}) {
        EXPECT_NE(imported.out.find(line), std::string::npos) << imported.out;
    }
    auto store = ReportStore::Open(DatabaseUrl::SqliteFile(dir.File("data/center.db")));
    ASSERT_TRUE(store);
    const auto reports = store.value()->Reports(ReportQuery{}).value();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].sender, "import");
    EXPECT_EQ(reports[0].fileName, "c.VOK");
    // Everything already there: nothing new, nothing refused, exit 0.
    const Outcome again = Import(dir, "old/a.VOK old/b.VOK --data-dir data");
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("0 stored, 2 duplicate, 0 rejected"), std::string::npos);
}

}  // namespace
}  // namespace vok::center
