#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ledrix {

// The mark that a process of this program has a database file open: a locked file named
// after the database in a folder that every user of the machine shares. When the engine
// refuses a file already open elsewhere, the mark tells another Ledrix Export (a second
// window, a batch run in progress) from the practice's own server. The system lets the mark
// go with a process that dies. A mark never refuses anything: it only explains a refusal.
class SegnoApertura {
public:
    // The key of the database named `nome` in config.ini: its whole local path when it is a
    // file of this machine opened without a server, "" otherwise (no mark).
    static std::string chiave(const std::string& nome);

    // Marks `chiave` open by this process for as long as the object (or another mark of
    // this process of the same key) lives; nullopt when another process holds the mark or
    // the mark cannot be made.
    static std::optional<SegnoApertura> segna(const std::string& chiave);

    // Whether another process holds the mark of `chiave`.
    static bool segnatoAltrove(const std::string& chiave);

    SegnoApertura(SegnoApertura&&) noexcept = default;
    SegnoApertura& operator=(SegnoApertura&&) noexcept = default;
    ~SegnoApertura() = default;

    struct Held; // the mark's file, open and locked

private:
    explicit SegnoApertura(std::shared_ptr<Held> held) : held_(std::move(held)) {}
    std::shared_ptr<Held> held_;
};

} // namespace ledrix
