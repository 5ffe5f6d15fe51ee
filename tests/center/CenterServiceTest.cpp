// The center as its clients meet it: the site tool's real upload, browsers
// and scripts, the command line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>

#include "CenterTestSupport.h"
#include "center/ConsoleAuth.h"
#include "center/ReportStore.h"
#include "core/UserMessages.h"
#include "core/Version.h"
#include "platform/ProfileFile.h"
#include "report/RenderHtml.h"
#include "report/ReportFileReader.h"
#include "support/PostgresCluster.h"
#include "support/RunVok.h"
#include "support/TempDir.h"
#include "system/CenterProcess.h"

namespace vok::center {
namespace {

using test::BodyOf;
using test::Exchange;
using test::Get;
using test::HeaderOf;
using test::ReportBytes;
using test::RunningCenter;
using test::SqliteConfig;
using test::StatusOf;
using vok::test::kBasic;
using vok::test::Outcome;
using vok::test::RunVok;
using vok::test::TempDir;

std::int64_t Count(CenterService& service) {
    return service.ThreadStore().value()->ReportCount().value();
}

Outcome Upload(const TempDir& dir, const RunningCenter& center, const std::string& file) {
    return RunVok(dir, "upload --server " + center.server() + " " + vok::test::Quote(file));
}

TEST(CenterReceiving, SiteClientUploadIsStoredOnceAndComesBackByteForByte) {
    TempDir dir;
    RunningCenter center(SqliteConfig(dir));
    ASSERT_TRUE(center.ok() && center.AddUser());
    const std::string bytes = ReportBytes("VK82C10417", "St. Mary");
    const std::string file = dir.Write("site/REPORT_VK82C10417_20240115_102030.VOK", bytes);

    for (int round = 0; round < 2; ++round) {
        const Outcome sent = Upload(dir, center, file);
        EXPECT_EQ(sent.status, 0) << sent.err;
        EXPECT_NE(sent.err.find(kUploadSuccessMessage), std::string::npos) << sent.err;
    }
    EXPECT_EQ(Count(center.service()), 1);
    const std::string download = Get(center.port(), "/reports/1/file", kBasic);
    EXPECT_EQ(StatusOf(download), 200);
    EXPECT_EQ(BodyOf(download), bytes);
    EXPECT_EQ(HeaderOf(download, "Content-Disposition"),
              "attachment; filename=\"REPORT_VK82C10417_20240115_102030.VOK\"; "
              "filename*=UTF-8''REPORT_VK82C10417_20240115_102030.VOK");

    // The report page is what `vok report` writes, under a sandboxing policy.
    const std::string page = Get(center.port(), "/reports/1/html", kBasic);
    EXPECT_EQ(BodyOf(page), RenderHtml(ReportFileReader::ReadReportFile(ProfileFile::Parse(bytes)),
                                       DefinitionFile::Load(test::kExampleDefinitions)));
    EXPECT_EQ(HeaderOf(page, "Content-Security-Policy"), CenterService::kReportPagePolicy);

    const std::string api = BodyOf(Get(center.port(), "/api/reports?serial=VK82C10417", kBasic));
    EXPECT_NE(api.find("\"file_name\":\"REPORT_VK82C10417_20240115_102030.VOK\""),
              std::string::npos)
        << api;
    EXPECT_NE(api.find("\"sender\":\"127.0.0.1\""), std::string::npos) << api;
}

TEST(CenterReceiving, RefusedUploadsGetTheFailureMessageAndStoreNothing) {
    TempDir dir;
    const std::string report = ReportBytes("VK1", "H");
    RunningCenter center(SqliteConfig(dir, report.size() - 1));
    ASSERT_TRUE(center.ok());

    // Through the site tool: a file that is not a report, one over the limit.
    for (const std::string& bytes : {std::string("[SERVICE]\r\nMODEL=x\r\n"), report}) {
        const Outcome sent = Upload(dir, center, dir.Write("x.VOK", bytes));
        EXPECT_EQ(sent.status, 1) << sent.err;
        EXPECT_NE(sent.err.find(kUploadFailedMessage), std::string::npos) << sent.err;
    }
    // Hand-made bodies the site tool would never send.
    const std::string whole = test::SiteUpload("C:\\a.VOK", report);
    const std::string head = whole.substr(0, whole.find("\r\n\r\n") + 4);
    const std::string body = whole.substr(head.size());
    std::string otherField = whole;
    otherField.replace(otherField.find("name=\"userfile\""), 15, "name=\"otherfil\"");
    std::string noFileName = whole;
    noFileName.replace(noFileName.find("; filename=\"C:\\a.VOK\""), 20, std::string(20, ' '));
    const std::string cut = body.substr(0, body.size() - 10);
    std::string truncated = head;
    truncated.replace(truncated.find(std::to_string(body.size())),
                      std::to_string(body.size()).size(), std::to_string(cut.size()));
    truncated += cut;
    for (const std::string& request :
         {otherField, noFileName, truncated,
          std::string("POST /VOK/index.php HTTP/1.1\r\nContent-Type: text/plain\r\n"
                      "Content-Length: 3\r\n\r\n200"),
          std::string("GET /VOK/index.php HTTP/1.1\r\n\r\n")}) {
        const std::string answer = Exchange(center.port(), request);
        EXPECT_GE(StatusOf(answer), 400) << answer;
        EXPECT_FALSE(BodyOf(answer).starts_with("200")) << answer;
    }
    EXPECT_EQ(Count(center.service()), 0);
    const std::string metrics = center.service().Metrics().Render();
    EXPECT_NE(metrics.find("reason=\"not_report\"} 1"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("reason=\"too_large\"} 1"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("reason=\"no_userfile\"} 2"), std::string::npos) << metrics;
}

TEST(CenterReceiving, SentFileNamesAreMetadataNeverPaths) {
    TempDir dir;
    RunningCenter center(SqliteConfig(dir));
    ASSERT_TRUE(center.ok() && center.AddUser());
    const std::string escape = dir.File("escaped.VOK");
    int day = 1;
    for (const std::string& name :
         {"../../../../../../" + escape.substr(1), std::string("C:\\VOK\\..\\..\\evil.VOK"),
          std::string("a\";b=c.VOK")}) {
        const std::string answer =
            Exchange(center.port(), test::SiteUpload(name, ReportBytes("VK1", "H", day++)));
        EXPECT_EQ(BodyOf(answer), "200\n") << answer;
    }
    EXPECT_FALSE(std::filesystem::exists(escape));
    const std::string api = BodyOf(Get(center.port(), "/api/reports", kBasic));
    for (const char* stored : {"\"escaped.VOK\"", "\"evil.VOK\"", "\"a\\\";b=c.VOK\""}) {
        EXPECT_NE(api.find(stored), std::string::npos) << stored << " in " << api;
    }
    // A name that would bend the header is quoted safely.
    const std::string download = Get(center.port(), "/reports/3/file", kBasic);
    EXPECT_EQ(HeaderOf(download, "Content-Disposition"),
              "attachment; filename=\"a__b=c.VOK\"; filename*=UTF-8''a%22%3Bb%3Dc.VOK");
}

TEST(CenterConsole, LoginSessionsBasicAndRefusals) {
    TempDir dir;
    RunningCenter center(SqliteConfig(dir));
    ASSERT_TRUE(center.ok() && center.AddUser());
    const std::uint16_t port = center.port();

    EXPECT_EQ(HeaderOf(Get(port, "/logout"), "Location"), "/login");
    for (const char* api : {"/api/reports", "/api/generators", "/metrics"}) {
        const std::string answer = Get(port, api);
        EXPECT_EQ(StatusOf(answer), 401) << api;
        EXPECT_NE(HeaderOf(answer, "WWW-Authenticate").find("Basic"), std::string::npos);
        EXPECT_EQ(StatusOf(Get(port, api, kBasic)), 200) << api;
        EXPECT_EQ(StatusOf(Get(port, api, "Authorization: Basic ZW5naW5lZXI6d3Jvbmc=\r\n")), 401);
    }
    EXPECT_EQ(StatusOf(Get(port, "/healthz")), 200);
    EXPECT_EQ(BodyOf(Get(port, "/healthz")), "ok\n");
    EXPECT_EQ(StatusOf(Get(port, "/login")), 200);
    EXPECT_NE(HeaderOf(Get(port, "/login"), "Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);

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
    const std::string tls =
        HeaderOf(login("user=engineer&password=correct+horse", "X-Forwarded-Proto: https\r\n"),
                 "Set-Cookie");
    EXPECT_NE(tls.find("; Secure"), std::string::npos) << tls;

    const std::string session = "Cookie: other=1; " + cookie.substr(0, cookie.find(';')) + "\r\n";
    EXPECT_EQ(StatusOf(Get(port, "/", session)), 200);
    EXPECT_EQ(StatusOf(Get(port, "/api/reports", session)), 200);
    EXPECT_EQ(StatusOf(Get(port, "/nowhere", session)), 404);
    EXPECT_EQ(StatusOf(Exchange(
                  port, "POST /logout HTTP/1.1\r\nContent-Length: 0\r\n" + session + "\r\n")),
              303);
    EXPECT_EQ(StatusOf(Get(port, "/", session)), 303);  // the session is gone

    // Ten failures from one address close the door for a while, even to the
    // right password and to Basic.
    for (int i = 0; i < static_cast<int>(ConsoleAuth::kMaxFailures) - 1; ++i) {
        login("user=nobody&password=x");
    }
    EXPECT_EQ(StatusOf(login("user=engineer&password=correct+horse")), 429);
    EXPECT_EQ(StatusOf(Get(port, "/api/reports", kBasic)), 429);
}

TEST(CenterConsole, PasswordFloodDoesNotHoldUpUploads) {
    TempDir dir;
    HttpServer::Options options;
    options.workers = 16;
    RunningCenter center(SqliteConfig(dir), options);
    ASSERT_TRUE(center.ok() && center.AddUser());
    // Forty wrong Basic logins at once from forty addresses (behind the
    // local proxy): more than the workers' share of password checks.
    std::atomic<int> busy{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 40; ++i) {
        flood.emplace_back([&, i] {
            const std::string answer = Get(center.port(), "/api/reports",
                                           "X-Forwarded-For: 10.1.0." + std::to_string(i) +
                                               "\r\nAuthorization: Basic ZW5naW5lZXI6d3Jvbmc=\r\n");
            busy += StatusOf(answer) == 503 ? 1 : 0;
        });
    }
    const auto started = std::chrono::steady_clock::now();
    const Outcome sent = Upload(dir, center, dir.Write("r.VOK", ReportBytes("VK1", "H")));
    const auto took = std::chrono::steady_clock::now() - started;
    for (std::thread& t : flood) {
        t.join();
    }
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_GT(busy, 0);
}

TEST(CenterConsole, MarkupInReportsStaysTextInJson) {
    TempDir dir;
    RunningCenter center(SqliteConfig(dir));
    ASSERT_TRUE(center.ok() && center.AddUser());
    const std::string hostile = "<script>alert(1)</script>&\"'";
    ASSERT_EQ(BodyOf(Exchange(center.port(), test::SiteUpload("C:\\<img src=x>.VOK",
                                                              ReportBytes("<b>VK</b>", hostile)))),
              "200\n");
    const std::string api = BodyOf(Get(center.port(), "/api/reports", kBasic));
    EXPECT_NE(api.find("\"hospital\":\"<script>alert(1)</script>&\\\"'\""), std::string::npos)
        << api;
    EXPECT_NE(api.find("\"serial\":\"<b>VK</b>\""), std::string::npos) << api;
    const std::string generators = BodyOf(Get(center.port(), "/api/generators", kBasic));
    EXPECT_NE(generators.find("\"hospital\":\"<script>alert(1)</script>&\\\"'\""),
              std::string::npos);
}

TEST(CenterReceiving, TwoCentersOnOnePostgresqlSeeEachOthersReports) {
    std::string whyNot;
    vok::test::PostgresCluster& cluster = vok::test::PostgresCluster::Shared(whyNot);
    if (!whyNot.empty()) {
        GTEST_SKIP() << whyNot;
    }
    const std::string url = cluster.CreateDatabase("twocenters");
    ASSERT_FALSE(url.empty());
    TempDir dir;
    CenterConfig config = SqliteConfig(dir);
    config.database = DatabaseUrl::Parse(url).value();
    RunningCenter first(config);
    RunningCenter second(config);
    ASSERT_TRUE(first.ok() && second.ok());
    ASSERT_TRUE(first.AddUser());

    const std::string file = dir.Write("r.VOK", ReportBytes("VK7", "Shared"));
    EXPECT_EQ(Upload(dir, first, file).status, 0);
    EXPECT_EQ(Upload(dir, second, file).status, 0);  // the same bytes: one report
    EXPECT_EQ(Upload(dir, second, dir.Write("s.VOK", ReportBytes("VK8", "Other"))).status, 0);
    for (const RunningCenter* center : {&first, &second}) {
        const std::string api = BodyOf(Get(center->port(), "/api/generators", kBasic));
        EXPECT_NE(api.find("\"serial\":\"VK7\""), std::string::npos) << api;
        EXPECT_NE(api.find("\"serial\":\"VK8\""), std::string::npos) << api;
    }
    EXPECT_EQ(Count(second.service()), 2);
}

// --- the vok-center command ----------------------------------------------

Outcome RunCenter(const TempDir& dir, const std::string& arguments, const std::string& input = "") {
    const std::string command =
        "cd " + vok::test::Quote(dir.path().string()) + " && " +
        (input.empty() ? "" : "printf '%s\\n' " + vok::test::Quote(input) + " | ") +
        vok::test::Quote(VOK_CENTER_PATH) + " " + arguments + " 2>" +
        vok::test::Quote(dir.File("center-err.txt"));
    Outcome outcome;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        outcome.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err = vok::test::ReadAll(dir.File("center-err.txt"));
    return outcome;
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
    const Outcome imported = RunCenter(dir, "import old --data-dir data");
    EXPECT_EQ(imported.status, 1) << imported.err;
    EXPECT_NE(imported.out.find("3 stored, 1 duplicate, 2 rejected"), std::string::npos)
        << imported.out;
    EXPECT_NE(imported.out.find("rejected old/notes.txt: not a report file"), std::string::npos)
        << imported.out;
    EXPECT_NE(imported.out.find("rejected old/empty.VOK: empty file"), std::string::npos);
    EXPECT_NE(imported.err.find("import: 6 of 6 files"), std::string::npos) << imported.err;

    auto store = ReportStore::Open(DatabaseUrl::SqliteFile(dir.File("data/center.db")));
    ASSERT_TRUE(store);
    const auto reports = store.value()->Reports(ReportQuery{}).value();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].sender, "import");
    EXPECT_EQ(reports[0].fileName, "c.VOK");
    EXPECT_EQ(store.value()->Generator("VK1").value()->reports, 2);
    // Everything already there: nothing new, nothing refused, exit 0.
    const Outcome again = RunCenter(dir, "import old/a.VOK old/b.VOK --data-dir data");
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("0 stored, 2 duplicate, 0 rejected"), std::string::npos);
}

TEST(CenterCommand, UsersServeAndStop) {
    TempDir dir;
    EXPECT_EQ(RunCenter(dir, "adduser anna --data-dir data", "s3cret").status, 0);
    const Outcome replaced = RunCenter(dir, "adduser anna --data-dir data", "n3w");
    EXPECT_EQ(replaced.status, 0);
    EXPECT_NE(replaced.err.find("replaced"), std::string::npos);
    EXPECT_EQ(RunCenter(dir, "adduser 'bad:name' --data-dir data", "x").status, 2);
    EXPECT_EQ(RunCenter(dir, "adduser bob --data-dir data", "").status, 1);  // empty password
    EXPECT_EQ(RunCenter(dir, "deluser bob --data-dir data").status, 1);
    EXPECT_EQ(RunCenter(dir, "serve --listen nowhere --data-dir data").status, 2);
    EXPECT_EQ(RunCenter(dir, "serve --database mysql://x/y --data-dir data").status, 2);
    EXPECT_EQ(RunCenter(dir, "--version").out, "vok-center " + std::string(kProgramVersion) + "\n");

    // serve: the ready line names the port; SIGTERM ends it cleanly.
    vok::test::CenterProcess serve;
    ASSERT_TRUE(serve.Start(dir.File("data"), dir.File("serve.log"))) << serve.Log();
    EXPECT_EQ(BodyOf(Get(serve.Port(), "/healthz")), "ok\n");
    EXPECT_EQ(StatusOf(Get(serve.Port(), "/api/reports",
                           "Authorization: Basic YW5uYTpuM3c=\r\n")),  // anna:n3w
              200);
    EXPECT_TRUE(std::filesystem::exists(dir.File("data/VOK.DEFINE")));
    EXPECT_EQ(serve.Stop(SIGTERM, std::chrono::seconds(10)), 0);
    EXPECT_EQ(RunCenter(dir, "deluser anna --data-dir data").status, 0);
}

}  // namespace
}  // namespace vok::center
