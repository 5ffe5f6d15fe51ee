// What the center reads out of a report, and the store under it, on SQLite
// and on PostgreSQL alike.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "CenterTestSupport.h"
#include "center/CommitBatcher.h"
#include "center/ReportIndexer.h"
#include "center/ReportStore.h"

namespace vok::center {
namespace {

using test::ReportBytes;

IndexedReport Indexed(const std::string& bytes, const std::string& sentName = "C:\\R\\x.VOK") {
    const ReportIndexer indexer(std::size_t{4} << 20);
    Result<IndexedReport> indexed =
        indexer.Index(bytes, sentName, DefinitionFile::Load(test::kExampleDefinitions));
    EXPECT_TRUE(indexed) << (indexed ? "" : indexed.error());
    return indexed ? std::move(indexed).value() : IndexedReport{};
}

TEST(ReportIndexer, ReadsWhatTheHtmlReportShows) {
    const IndexedReport r = Indexed(ReportBytes("VK82C10417", "St. <b>Mary</b>"), "/a/b\\c.VOK");
    EXPECT_EQ(r.serial, "VK82C10417");
    EXPECT_EQ(r.fileName, "c.VOK");
    EXPECT_EQ(r.reportDate, "2024-01-15T10:20:30");
    EXPECT_EQ(r.Hospital(), "St. <b>Mary</b>");
    EXPECT_EQ(r.model, "VOK-82");
    EXPECT_EQ(r.power, "82kW");
    EXPECT_EQ(r.exposuresTotal, 48213);
    EXPECT_EQ(r.exposuresToday, 37);
    EXPECT_EQ(r.errorCount, 128);
    EXPECT_EQ(r.heatUnitsTotal, 0x05701507);
    EXPECT_EQ(r.errorLogCount, 3);
    EXPECT_EQ(r.protocolLogCount, 2);
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_EQ(r.errors[2].code, 0x12);
    EXPECT_EQ(r.errors[2].text, DefinitionFile::Load(test::kExampleDefinitions).GetErrorText(0x12));
    EXPECT_EQ(r.errors[2].date, "2024/01/15");
    EXPECT_EQ(r.errors[2].time, "10:20:32");
    ASSERT_EQ(r.protocol.size(), 2u);
    EXPECT_EQ(r.protocol[1].rows, 25);
    EXPECT_EQ(ReportIndexer::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ReportIndexer, RefusesWhatIsNotAWholeReportFile) {
    const std::string good = ReportBytes("VK1", "H");
    const ReportIndexer indexer(good.size() + 10);
    const DefinitionFile definitions;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"site configuration", "[SERVICE]\r\nMODEL=x\r\n[USER]\r\n", "[DIAGNOSIS]"},
        {"no console", good.substr(0, good.find("[CONSOLE]")), "[CONSOLE]"},
        {"cut in the log", good.substr(0, good.find("[CMD_INFO_118]")), "[CMD_INFO_118]"},
        {"too big", good + std::string(11, '\n'), "larger than"},
        {"binary", std::string(4096, '\xff'), "[DIAGNOSIS]"},
    };
    for (const auto& c : cases) {
        const Result<IndexedReport> r = indexer.Index(c.bytes, "x", definitions);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << c.name << ": " << r.error();
    }
    EXPECT_TRUE(indexer.Index(good, "x", definitions));
}

TEST(ReportIndexer, HashesAreSha256OfTheWholeFile) {
    // Known digests: one block, two blocks, and many (a file's size).
    const struct {
        std::string bytes;
        const char* hex;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReportIndexer::Sha256Hex(c.bytes), c.hex) << c.bytes.size() << " bytes";
    }
}

TEST(ReportIndexer, DateTimesAndNames) {
    EXPECT_EQ(ReportIndexer::IsoDateTime("2009/07/14", "14:17:07"), "2009-07-14T14:17:07");
    for (const auto& [date, time] :
         std::vector<std::pair<std::string, std::string>>{{"2009/13/14", "14:17:07"},
                                                          {"2009/07/14", "24:00:00"},
                                                          {"", ""},
                                                          {"2009/07/14", "14:17"}}) {
        EXPECT_EQ(ReportIndexer::IsoDateTime(date, time), "") << date << " " << time;
    }
    EXPECT_EQ(ReportIndexer::BaseName("C:\\VOK\\REPORT\\a.VOK"), "a.VOK");
    EXPECT_EQ(ReportIndexer::BaseName("../../etc/passwd"), "passwd");
    EXPECT_EQ(ReportIndexer::BaseName("dir/"), "");
}

// --- the store, on both databases ---------------------------------------

using ReportStoreTest = test::StoreTest;

TEST_P(ReportStoreTest, StoresOnceKeepsBytesAndListsNewestFirst) {
    auto store = Open();
    ASSERT_TRUE(store);
    IndexedReport first = Indexed(ReportBytes("VK1", "Alpha", 10));
    // The bytes come back exactly, whatever they hold.
    first.content += std::string("\0\x01\xff\r\n", 5);
    first.sha256 = ReportIndexer::Sha256Hex(first.content);
    const Result<StoreOutcome> a = store->Store(first);
    ASSERT_TRUE(a) << a.error();
    EXPECT_FALSE(a->duplicate);
    const Result<StoreOutcome> again = store->Store(first);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->duplicate);
    EXPECT_EQ(again->id, a->id);

    ASSERT_TRUE(store->Store(Indexed(ReportBytes("VK1", "Alpha", 20))));
    ASSERT_TRUE(store->Store(Indexed(ReportBytes("VK2", "Beta", 15))));
    EXPECT_EQ(store->ReportCount().value(), 3);

    const auto file = store->File(a->id).value();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->content, first.content);
    EXPECT_EQ(file->fileName, "x.VOK");
    EXPECT_FALSE(store->File(999).value());

    ReportQuery all;
    const auto reports = store->Reports(all).value();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].reportDate, "2024-01-20T10:20:30");
    EXPECT_EQ(reports[1].serial, "VK2");
    EXPECT_EQ(reports[2].id, a->id);
    EXPECT_EQ(reports[2].size, static_cast<std::int64_t>(first.content.size()));

    ReportQuery bySerial;
    bySerial.serial = "VK1";
    bySerial.since = "2024-01-11";
    const auto serial = store->Reports(bySerial).value();
    ASSERT_EQ(serial.size(), 1u);
    EXPECT_EQ(serial[0].reportDate, "2024-01-20T10:20:30");

    ReportQuery page;
    page.limit = 1;
    page.offset = 1;
    ASSERT_EQ(store->Reports(page).value().size(), 1u);
    EXPECT_EQ(store->Reports(page).value()[0].serial, "VK2");

    EXPECT_EQ(store->Errors(a->id).value().size(), 3u);
    EXPECT_EQ(store->Protocol(a->id).value().size(), 2u);
}

TEST_P(ReportStoreTest, GeneratorSummaryFollowsTheNewestReportNotTheLastArrival) {
    auto store = Open();
    ASSERT_TRUE(store);
    const auto newer = store->Store(Indexed(ReportBytes("VK9", "New name", 20))).value();
    // An old file imported late counts, but does not speak for the generator.
    ASSERT_TRUE(store->Store(Indexed(ReportBytes("VK9", "Old name", 5))));
    ASSERT_TRUE(store->Store(Indexed(ReportBytes("VK3", "Other", 1))));
    const auto generators = store->Generators(10, 0).value();
    ASSERT_EQ(generators.size(), 2u);
    EXPECT_EQ(generators[0].serial, "VK9");
    EXPECT_EQ(generators[0].reports, 2);
    EXPECT_EQ(generators[0].hospital, "New name");
    EXPECT_EQ(generators[0].lastReportId, newer.id);
    EXPECT_EQ(generators[0].lastReportDate, "2024-01-20T10:20:30");
    EXPECT_EQ(generators[0].model, "VOK-82");
    EXPECT_EQ(store->Generator("VK3").value()->reports, 1);
}

TEST_P(ReportStoreTest, TextsComeBackAsTextWhateverTheirBytes) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Markup stays text; a Latin-1 byte becomes its character, not a "?".
    const auto id =
        store->Store(Indexed(ReportBytes("VK<'\"&>", "M\xfcnster <script>x</script>"))).value().id;
    const auto report = store->Report(id).value();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->serial, "VK<'\"&>");
    EXPECT_EQ(report->hospital, "M\xc3\xbcnster <script>x</script>");
}

TEST_P(ReportStoreTest, UsersSessionsAndFailedLogins) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->PutUser("anna", "hash1"));
    ASSERT_TRUE(store->AddSession("t1", "anna", 1000));
    EXPECT_EQ(store->SessionUser("t1", 999).value().value_or("?"), "anna");
    EXPECT_FALSE(store->SessionUser("t1", 1000).value());  // expired
    EXPECT_FALSE(store->SessionUser("t2", 0).value());
    // A new password ends the old sessions.
    ASSERT_TRUE(store->PutUser("anna", "hash2"));
    EXPECT_EQ(store->PasswordHash("anna").value().value_or("?"), "hash2");
    EXPECT_FALSE(store->SessionUser("t1", 0).value());
    ASSERT_TRUE(store->AddSession("t3", "anna", 1000));
    EXPECT_TRUE(store->DeleteUser("anna").value());
    EXPECT_FALSE(store->DeleteUser("anna").value());
    EXPECT_FALSE(store->SessionUser("t3", 0).value());

    ASSERT_TRUE(store->AddFailure("10.0.0.1", 100, 0));
    ASSERT_TRUE(store->AddFailure("10.0.0.1", 200, 0));
    ASSERT_TRUE(store->AddFailure("10.0.0.2", 200, 0));
    EXPECT_EQ(store->CountFailures("10.0.0.1", 150).value(), 1);
    EXPECT_EQ(store->CountFailures("10.0.0.1", 0).value(), 2);
    ASSERT_TRUE(store->AddFailure("10.0.0.3", 300, 150));  // forgets those before 150
    EXPECT_EQ(store->CountFailures("10.0.0.1", 0).value(), 1);
}

TEST_P(ReportStoreTest, ConnectionsOnManyThreadsStoreEachReportOnce) {
    ASSERT_TRUE(Open());  // the schema, once
    constexpr int kThreads = 4;
    constexpr int kReports = 6;
    std::vector<IndexedReport> reports;
    for (int i = 0; i < kReports; ++i) {
        reports.push_back(Indexed(ReportBytes("VK" + std::to_string(i % 2), "H", 1 + i)));
    }
    std::atomic<int> stored{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread its own connection, as the server's workers have.
        threads.emplace_back([&] {
            Result<std::unique_ptr<ReportStore>> store = ReportStore::Open(m_url);
            if (!store) {
                ++failed;
                return;
            }
            for (const IndexedReport& r : reports) {
                const Result<StoreOutcome> outcome = store.value()->Store(r);
                if (!outcome) {
                    ++failed;
                } else if (!outcome->duplicate) {
                    ++stored;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(stored, kReports);
    auto store = Open();
    EXPECT_EQ(store->ReportCount().value(), kReports);
    const auto generators = store->Generators(10, 0).value();
    ASSERT_EQ(generators.size(), 2u);
    EXPECT_EQ(generators[0].reports + generators[1].reports, kReports);
}

TEST_P(ReportStoreTest, BatchesHoldRepeatsOnceAndWorkersShareCommits) {
    auto store = Open();
    ASSERT_TRUE(store);
    const IndexedReport a = Indexed(ReportBytes("VKA", "H", 1));
    const IndexedReport b = Indexed(ReportBytes("VKB", "H", 2));
    const auto outcomes = store->StoreBatch({&a, &b, &a}).value();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[0].duplicate);
    EXPECT_FALSE(outcomes[1].duplicate);
    EXPECT_TRUE(outcomes[2].duplicate);
    EXPECT_EQ(outcomes[2].id, outcomes[0].id);
    EXPECT_EQ(store->ReportCount().value(), 2);

    // Workers storing at once through one batcher: each learns its own
    // report's fate, a repeat among them included.
    CommitBatcher batcher(3);
    constexpr int kWorkers = 8;
    std::vector<IndexedReport> reports;
    for (int i = 0; i < kWorkers; ++i) {
        reports.push_back(Indexed(ReportBytes("VKW", "H", 3 + i % (kWorkers - 1))));
    }
    std::vector<std::optional<Result<StoreOutcome>>> results(kWorkers);
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        workers.emplace_back([&, i] {
            Result<std::unique_ptr<ReportStore>> own = ReportStore::Open(m_url);
            if (own) {
                results[static_cast<std::size_t>(i)] =
                    batcher.Store(*own.value(), reports[static_cast<std::size_t>(i)]);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    int duplicates = 0;
    for (const auto& result : results) {
        ASSERT_TRUE(result && *result);
        duplicates += (*result)->duplicate ? 1 : 0;
    }
    EXPECT_EQ(duplicates, 1);
    EXPECT_EQ(store->ReportCount().value(), 2 + kWorkers - 1);
    EXPECT_EQ(store->Generator("VKW").value()->reports, kWorkers - 1);
}

TEST_P(ReportStoreTest, SteadyUploadsKeepTheLogBoundedAndEveryReportWhole) {
    // Checkpoints run beside the next batch; the log must still start over
    // now and then instead of growing with every report ever received.
    constexpr std::int64_t kRestartFrames = 40;
    // Opened first on this thread, as `serve` does: Qt takes the first thread
    // that makes a Qt object for its main one and keeps that thread's data.
    auto store = Open();
    ASSERT_TRUE(store);
    CommitBatcher batcher(8, kRestartFrames);
    constexpr int kWorkers = 4;
    constexpr int kEach = 40;
    std::atomic<int> stored{0};
    std::atomic<int> failed{0};
    std::atomic<std::uintmax_t> largestLog{0};
    const std::string logPath = m_dir.File("center.db") + "-wal";
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            Result<std::unique_ptr<ReportStore>> own = ReportStore::Open(m_url);
            if (!own) {
                failed += kEach;
                return;
            }
            for (int i = 0; i < kEach; ++i) {
                IndexedReport r = Indexed(ReportBytes("VKS" + std::to_string(w), "H", 1 + i % 28));
                r.content += std::to_string(i);
                r.sha256 = ReportIndexer::Sha256Hex(r.content);
                const Result<StoreOutcome> outcome = batcher.Store(*own.value(), r);
                (outcome && !outcome->duplicate ? stored : failed)++;
                std::error_code error;
                const std::uintmax_t log = std::filesystem::file_size(logPath, error);
                if (!error && log > largestLog) {
                    largestLog = log;
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(stored.load(), kWorkers * kEach);
    EXPECT_EQ(store->ReportCount().value(), kWorkers * kEach);
    if (GetParam() == test::Backend::Sqlite) {
        // Every report's bytes went through the log; a log that starts over
        // holds a few batches of them at most.
        const std::uintmax_t all = ReportBytes("VKS0", "H", 1).size() * kWorkers * kEach;
        EXPECT_LT(largestLog.load(), all / 2) << "log of " << largestLog << " bytes";
    }
}

TEST_P(ReportStoreTest, OneReportTheDatabaseRefusesDoesNotSinkTheOthersInItsBatch) {
    auto store = Open();
    ASSERT_TRUE(store);
    // A zero byte in a text: PostgreSQL refuses it (the indexer no longer
    // hands one over; this stands for any report the database will not take).
    IndexedReport bad = Indexed(ReportBytes("VKX", "H", 1));
    bad.fileName = std::string("a\0b", 3);
    const IndexedReport good = Indexed(ReportBytes("VKY", "H", 2));
    const std::vector<Result<StoreOutcome>> outcomes =
        CommitBatcher::StoreTogether(*store, {&bad, &good});
    ASSERT_EQ(outcomes.size(), 2u);
    ASSERT_TRUE(outcomes[1]) << outcomes[1].error();
    EXPECT_TRUE(store->Report(outcomes[1]->id).value());
    EXPECT_EQ(store->ReportCount().value(), outcomes[0] ? 2 : 1);

    // Control characters of a sent name never reach the store.
    const IndexedReport named =
        Indexed(ReportBytes("VKZ", "H", 3), std::string("C:\\x\0\n.VOK", 10));
    EXPECT_EQ(named.fileName, "x.VOK");
}

TEST_P(ReportStoreTest, OneConnectionStoresLogsOfEveryLengthEachUnderItsOwnReport) {
    auto store = Open();
    ASSERT_TRUE(store);
    // One connection keeps its statements from report to report: no row,
    // value or file bytes of one report may turn up under the next. Logs
    // longer than one statement's rows are split over several.
    const struct {
        const char* name;
        int errors;
    } cases[] = {{"three", 3},
                 {"none", 0},
                 {"full log", 50},
                 {"over one statement", 51},
                 {"several statements", 123},
                 {"one", 1}};
    std::vector<IndexedReport> reports;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        IndexedReport r = Indexed(ReportBytes("VKL", "H", static_cast<int>(i) + 1));
        r.errors.clear();
        for (int e = 0; e < cases[i].errors; ++e) {
            r.errors.push_back({e, e + 1, 0x10 + e % 7,
                                "text " + std::to_string(i) + "/" + std::to_string(e), e % 3, e % 5,
                                "2024/01/0" + std::to_string(i + 1),
                                "10:20:" + std::to_string(10 + e % 50)});
        }
        r.content += std::string(i, static_cast<char>('a' + i));
        r.sha256 = ReportIndexer::Sha256Hex(r.content);
        reports.push_back(std::move(r));
    }
    std::vector<std::int64_t> ids;
    // Alone and in one batch, over the same connection.
    for (std::size_t i = 0; i < 3; ++i) {
        const Result<StoreOutcome> one = store->Store(reports[i]);
        ASSERT_TRUE(one) << cases[i].name << ": " << one.error();
        ids.push_back(one->id);
    }
    const Result<std::vector<StoreOutcome>> batch =
        store->StoreBatch({&reports[3], &reports[4], &reports[5]});
    ASSERT_TRUE(batch) << batch.error();
    for (const StoreOutcome& outcome : batch.value()) {
        ids.push_back(outcome.id);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::vector<ErrorLogEntry> back = store->Errors(ids[i]).value();
        ASSERT_EQ(back.size(), reports[i].errors.size());
        for (std::size_t e = 0; e < back.size(); ++e) {
            const ErrorLogEntry& want = reports[i].errors[e];
            EXPECT_EQ(back[e].entry, want.entry);
            EXPECT_EQ(back[e].logIndex, want.logIndex);
            EXPECT_EQ(back[e].code, want.code);
            EXPECT_EQ(back[e].text, want.text);
            EXPECT_EQ(back[e].code1, want.code1);
            EXPECT_EQ(back[e].code2, want.code2);
            EXPECT_EQ(back[e].date, want.date);
            EXPECT_EQ(back[e].time, want.time);
        }
        EXPECT_EQ(store->File(ids[i]).value()->content, reports[i].content);
        EXPECT_EQ(store->Protocol(ids[i]).value().size(), reports[i].protocol.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, ReportStoreTest,
                         ::testing::Values(test::Backend::Sqlite, test::Backend::Postgresql),
                         test::BackendName);

TEST(DatabaseUrl, AcceptedAndRefusedForms) {
    const auto socket = DatabaseUrl::Parse("postgresql:///vok?host=/run/pg&port=5433").value();
    EXPECT_EQ(socket.kind, DatabaseUrl::Kind::Postgresql);
    EXPECT_EQ(socket.database, "vok");
    EXPECT_EQ(socket.host, "/run/pg");
    EXPECT_EQ(socket.port, 5433);
    const auto tcp = DatabaseUrl::Parse("postgresql://center:p%40ss@db.example:6000/vok").value();
    EXPECT_EQ(tcp.user, "center");
    EXPECT_EQ(tcp.password, "p@ss");
    EXPECT_EQ(tcp.host, "db.example");
    EXPECT_EQ(tcp.port, 6000);
    EXPECT_EQ(tcp.Describe().find("p@ss"), std::string::npos);
    EXPECT_EQ(DatabaseUrl::Parse("/var/lib/x/center.db").value().path, "/var/lib/x/center.db");
    EXPECT_EQ(DatabaseUrl::Parse("sqlite:///tmp/c.db").value().path, "/tmp/c.db");
    for (const char* bad : {"", "postgresql://host", "postgresql://h:99999/db", "mysql://h/db",
                            "postgresql:///db?sslmode=x"}) {
        EXPECT_FALSE(DatabaseUrl::Parse(bad)) << bad;
    }
}

}  // namespace
}  // namespace vok::center
