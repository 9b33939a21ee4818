#include "config/DatabaseDoppi.h"

#include "platform/Identity.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ledrix {

namespace {

// A database name taken apart: the server ("" for this machine) and the path on it.
struct NomeDatabase {
    std::string host;
    std::string percorso;
};

bool letteraDiUnita(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' &&
           ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// "srv/3050" and "srv:3050" name the server srv; "[::1]:3050" the server ::1.
std::string senzaPorta(std::string host, char separatore) {
    if (!host.empty() && host.front() == '[') {
        const auto fine = host.find(']');
        return fine == std::string::npos ? host.substr(1) : host.substr(1, fine - 1);
    }
    const auto p = host.find(separatore);
    return p == std::string::npos ? host : host.substr(0, p);
}

NomeDatabase locale(std::string_view percorso) {
    return {"", std::string(percorso)};
}

// An IPv4 address in any of the forms the system's resolver takes ("127.1", "127.0.0.1"),
// as its four numbers; nullopt for anything else.
std::optional<std::array<unsigned, 4>> indirizzoIpv4(std::string_view host) {
    std::vector<unsigned long> parti;
    std::size_t inizio = 0;
    for (;;) {
        const std::size_t fine = std::min(host.find('.', inizio), host.size());
        const std::string_view parte = host.substr(inizio, fine - inizio);
        unsigned long v = 0;
        const auto [p, ec] = std::from_chars(parte.data(), parte.data() + parte.size(), v);
        if (parte.empty() || ec != std::errc{} || p != parte.data() + parte.size() ||
            parti.size() == 4)
            return std::nullopt;
        parti.push_back(v);
        if (fine == host.size())
            break;
        inizio = fine + 1;
    }
    // The last number fills the bytes that the others leave ("127.1" is 127.0.0.1).
    std::array<unsigned, 4> byte{};
    for (std::size_t i = 0; i + 1 < parti.size(); ++i) {
        if (parti[i] > 255)
            return std::nullopt;
        byte[i] = static_cast<unsigned>(parti[i]);
    }
    unsigned long ultimo = parti.back();
    for (std::size_t i = 4; i-- > parti.size() - 1;) {
        byte[i] = static_cast<unsigned>(ultimo & 0xff);
        ultimo >>= 8;
    }
    if (ultimo != 0)
        return std::nullopt;
    return byte;
}

// This machine by a name or an address of its own: its host name, any loopback address.
bool questaMacchina(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1")
        return true;
    if (const auto ip = indirizzoIpv4(host))
        return (*ip)[0] == 127;
    const std::string nome = Utf8Lower(computerName());
    return nome != "?" && (host == nome || host == nome.substr(0, nome.find('.')) ||
                           nome == host.substr(0, host.find('.')));
}

NomeDatabase conHost(std::string host, std::string_view percorso) {
    host = Utf8Lower(host);
    // The server of this machine reads the same files as the embedded engine.
    if (questaMacchina(host))
        host.clear();
    else if (const auto ip = indirizzoIpv4(host))
        host = std::to_string((*ip)[0]) + "." + std::to_string((*ip)[1]) + "." +
               std::to_string((*ip)[2]) + "." + std::to_string((*ip)[3]);
    return {host, std::string(percorso)};
}

NomeDatabase scomponi(std::string_view nome) {
    const std::string testo = Trim(nome);
    const std::string_view s = testo;
    const auto protocollo = s.find("://");
    if (protocollo != std::string_view::npos) {
        const std::string_view schema = s.substr(0, protocollo);
        const std::string_view resto = s.substr(protocollo + 3);
        if (SameText(schema, "xnet"))
            return locale(resto);
        const auto barra = resto.find('/');
        if (barra == std::string_view::npos)
            return locale(resto); // an alias on the local server
        return conHost(senzaPorta(std::string(resto.substr(0, barra)), ':'),
                       resto.substr(barra + 1));
    }
    // \\server\path (Windows named pipes)
    if (s.size() > 2 && s[0] == '\\' && s[1] == '\\') {
        const auto barra = s.find('\\', 2);
        if (barra != std::string_view::npos)
            return conHost(std::string(s.substr(2, barra - 2)), s.substr(barra + 1));
    }
    if (letteraDiUnita(s))
        return locale(s);
    if (!s.empty() && s.front() == '[') {
        const auto fine = s.find("]:");
        if (fine != std::string_view::npos)
            return conHost(std::string(s.substr(1, fine - 1)), s.substr(fine + 2));
    }
    const auto duepunti = s.find(':');
    if (duepunti == std::string_view::npos || duepunti == 0)
        return locale(s);
    const std::string_view host = s.substr(0, duepunti);
    // A folder before the colon is a local path that holds a colon, not a server.
    if (host.find('\\') != std::string_view::npos || host.front() == '/' ||
        std::count(host.begin(), host.end(), '/') > 1)
        return locale(s);
    return conHost(senzaPorta(std::string(host), '/'), s.substr(duepunti + 1));
}

// A path on a server as the server would resolve it: Windows paths without regard to case
// or the kind of slash.
std::string percorsoRemoto(std::string percorso) {
    const bool windows = letteraDiUnita(percorso) || percorso.find('\\') != std::string::npos;
    std::replace(percorso.begin(), percorso.end(), '\\', '/');
    std::string normale = std::filesystem::path(percorso).lexically_normal().generic_string();
    return windows ? Utf8Lower(normale) : normale;
}

} // namespace

bool stessoDatabase(std::string_view a, std::string_view b) {
    const NomeDatabase x = scomponi(a), y = scomponi(b);
    if (x.host != y.host)
        return false;
    if (x.host.empty())
        return stessoFileLocale(pathFromUtf8(x.percorso), pathFromUtf8(y.percorso));
    return percorsoRemoto(x.percorso) == percorsoRemoto(y.percorso);
}

} // namespace ledrix
