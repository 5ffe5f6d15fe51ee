#pragma once

#include <string>
#include <string_view>

#include "core/Result.h"

namespace vok::center {

// Where the center keeps its data: an SQLite file, or a PostgreSQL
// database named by a URL. Accepted forms:
//   postgresql://USER@HOST[:PORT]/DB, postgresql://USER:PASSWORD@HOST/DB,
//   postgresql:///DB?host=/socket/dir[&port=N][&user=U]  (Unix socket),
//   sqlite:///path/center.db, or a plain file path (SQLite).
struct DatabaseUrl {
    enum class Kind { Sqlite, Postgresql };
    Kind kind = Kind::Sqlite;
    std::string path;  // SQLite file
    std::string host;  // host name, or a socket folder (starts with "/")
    int port = 0;      // 0: the driver's default
    std::string user;
    std::string password;
    std::string database;

    static Result<DatabaseUrl> Parse(std::string_view text);
    static DatabaseUrl SqliteFile(std::string path);
    // For messages: the URL without its password.
    std::string Describe() const;
};

}  // namespace vok::center
