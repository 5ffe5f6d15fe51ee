#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/DiagnosisData.h"
#include "core/DiagnosisRecord.h"
#include "report/ReportFileWriter.h"
#include "report/SiteInfo.h"

namespace vok::center::test {

inline const std::string kExampleDefinitions = VOK_EXAMPLES_DIR "/CFG/VOK.DEFINE";

// The console user every center test adds, and its Basic credentials.
inline constexpr const char* kUser = "engineer";
inline constexpr const char* kPassword = "correct horse";
inline constexpr const char* kBasic = "Authorization: Basic ZW5naW5lZXI6Y29ycmVjdCBob3JzZQ==\r\n";

// One visit's report of a generator (a VOK-82): what the console compares.
struct Visit {
    std::string serial = "VK5001";
    std::string hospital = "Ullevaal";
    std::string address = "Harbour Road 12, Bergen";
    int month = 1;
    int day = 15;
    std::uint32_t exposures = 48213;
    int errorCounter = 12;       // Total Error Count
    std::uint32_t heat = 90000;  // Sum of Heat Unit ( Total )
    int logEntries = 3;          // error log entries, the same first ones each time
    int highKvOffset = 3;        // Filament/kV: High kV Offset as shown
    int smallFocus10mA40kV = 150;
    std::string historyDate;
    std::string historyCause;
    std::string historyAction;
};

inline Visit Of(const std::string& serial, const std::string& hospital, int month = 1,
                int day = 15) {
    Visit v;
    v.serial = serial;
    v.hospital = hospital;
    v.month = month;
    v.day = day;
    return v;
}

inline std::uint8_t Byte(std::uint32_t value, int n = 0) {
    return static_cast<std::uint8_t>((value >> (8 * n)) & 0xFF);
}

// `errors` error log entries (codes 0x10 on) and two protocol blocks.
inline DiagnosisData TestDiagnosis(const std::string& serial, int errors = 3) {
    DiagnosisData data;
    data.Clear();
    data.m_strSerial = serial;
    data.m_bConsoleVersion = 1;
    for (std::size_t n = 0; n < kParamCount; ++n) {
        data.m_HtInfo[3].params[n] = n < serial.size() ? Byte(serial[n]) : 0;
    }
    data.m_HtInfo[1].params = {1, 3, 4, 2, 0x21, 0, 10, 20, 3, 82};
    data.m_HtInfo[6].params = {0, 0, 0, 0, 100, 0, 0, 2, Byte(errors), 2};
    for (int i = 0; i < errors; ++i) {
        const auto at = static_cast<std::size_t>(113 + 2 * i);
        data.m_HtInfo[at].params = {Byte(i), Byte(0x10 + i), 0,    0,    0x24,
                                    0x01,    0x15,           0x10, 0x20, Byte(0x30 + i)};
        data.m_HtInfo[at + 1].params = {80, 5, 1, 0, 0, 0, 0, 0, 0, 0};
    }
    for (std::size_t r = 1; r <= 50; ++r) {
        data.m_CmdInfo[r].params = {0, 0, 0x10, 0x11, 0x12, Byte(r % 7), 1, 2, 3, 255};
    }
    return data;
}

inline SiteInfo TestSite(const std::string& hospital) {
    SiteInfo site;
    for (std::size_t n = 0; n < kSiteFieldCount; ++n) {
        site.Field(n) = "field " + std::to_string(n);
    }
    site.m_strHospital = hospital;
    return site;
}

// The report file's bytes, written on the visit's day at 10:20:30.
inline std::string VisitBytes(const Visit& v) {
    DiagnosisData data = TestDiagnosis(v.serial, v.logEntries);
    const std::uint32_t e = v.exposures;
    const auto errors = static_cast<std::uint32_t>(v.errorCounter);
    data.m_HtInfo[5].params = {Byte(e),      Byte(e, 1),      Byte(e, 2), 37,  0,
                               Byte(errors), Byte(errors, 1), 255,        255, 255};
    for (int n = 0; n < 4; ++n) {
        data.m_HtInfo[6].params[static_cast<std::size_t>(n)] = Byte(v.heat, n);
    }
    data.m_HtInfo[7].params = {40, 45, 10, 12, 20, 30, 50, 60, 128, Byte(128 + v.highKvOffset)};
    data.m_HtInfo[8].params = {14, 130, 100, 101, 102, 14, 126, 103, 104, 105};
    // Small focus, 10 mA row, 40 kV cell: flag, then the value + 2000 as two bytes.
    const auto focus = static_cast<std::uint32_t>(v.smallFocus10mA40kV + 2000);
    data.m_HtInfo[29].params = {0, 1, Byte(focus), Byte(focus, 1), 0, 0, 0, 0, 0, 0};
    SiteInfo site = TestSite(v.hospital);
    site.m_strAddress = v.address;
    site.m_strHisDate = v.historyDate;
    site.m_strHisCause = v.historyCause;
    site.m_strHisAction = v.historyAction;
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = v.month - 1;
    when.tm_mday = v.day;
    when.tm_hour = 10;
    when.tm_min = 20;
    when.tm_sec = 30;
    return ReportFileWriter::Compose(site, data, when);
}

inline std::string ReportBytes(const std::string& serial, const std::string& hospital,
                               int day = 15) {
    return VisitBytes(Of(serial, hospital, 1, day));
}

// The demo fleet: a generator with five visits, five with two, one of markup.
inline std::vector<Visit> DemoFleet() {
    std::vector<Visit> fleet;
    const struct {
        std::uint32_t exposures, heat;
        int errors, log, kv, focus;
        const char *date, *cause, *action;
    } history[] = {{40100, 81000, 8, 2, 3, 150, "", "", ""},
                   {41980, 83500, 8, 2, 3, 150, "", "", ""},
                   {43870, 86900, 11, 3, 3, 150, "2024/03/01", "Tube arcing", "Tube replaced"},
                   {45200, 88800, 11, 3, 3, 150, "2024/03/01", "Tube arcing", "Tube replaced"},
                   {47650, 91700, 14, 5, 5, 162, "2024/05/02", "kV drift", "kV recalibrated"}};
    int month = 0;
    for (const auto& h : history) {
        ++month;
        fleet.push_back({"VK2041", "St. Olav Hospital", "Prinsesse Kristinas gate 3, Trondheim",
                         month, 8 + 2 * month, h.exposures, h.errors, h.heat, h.log, h.kv, h.focus,
                         h.date, h.cause, h.action});
    }
    const char* const sites[][2] = {
        {"Haukeland University Hospital", "Jonas Lies vei 65, Bergen"},
        {"Akershus University Hospital", "Sykehusveien 25, Lorenskog"},
        {"Stavanger University Hospital", "Gerd-Ragna Bloch Thorsens gate 8, Stavanger"},
        {"Sorlandet Hospital Arendal", "Sykehusveien 1, Arendal"},
        {"Nordland Hospital Bodo", "Parkveien 95, Bodo"}};
    for (int i = 0; i < 5; ++i) {
        Visit v = Of("VK31" + std::to_string(10 + i), sites[i][0], 2 + i, 3 + 4 * i);
        v.address = sites[i][1];
        v.exposures = static_cast<std::uint32_t>(12000 + 7919 * i);
        v.errorCounter = 2 + i;
        v.logEntries = 1 + i % 3;
        fleet.push_back(v);
        v.month += 1;
        v.exposures += 1500;
        v.errorCounter += i % 2;
        fleet.push_back(v);
    }
    Visit hostile = Of("<i>X</i>\"'", "<script>alert(1)</script><img src=x id=injected>");
    hostile.address = "=HYPERLINK(\"http://x\")";
    hostile.historyCause = "<b id=injected-cause>bold</b>";
    fleet.push_back(hostile);
    hostile.month = 2;
    hostile.errorCounter = 15;
    fleet.push_back(hostile);
    return fleet;
}

}  // namespace vok::center::test
