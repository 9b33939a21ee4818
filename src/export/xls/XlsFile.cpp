// Saving a workbook as an OLE2 compound document through libgsf.
#include "export/xls/XlsWorkbook.h"

#include "platform/Errors.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

#include <memory>
#include <system_error>

namespace ledrix::xls {
namespace {

struct GObjectUnref {
    void operator()(gpointer p) const { g_object_unref(p); }
};
using OutputPtr = std::unique_ptr<GsfOutput, GObjectUnref>;
using OutfilePtr = std::unique_ptr<GsfOutfile, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};

std::string pathText(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& why) {
    throw EFileError("Impossibile scrivere il file " + pathText(path) +
                     (why.empty() ? std::string() : ": " + why));
}

std::string outputError(GsfOutput* out) {
    const GError* e = gsf_output_error(out);
    return e && e->message ? e->message : std::string();
}

void writeCompoundFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& data,
                       const std::filesystem::path& target) {
    GError* rawErr = nullptr;
    OutputPtr sink(gsf_output_stdio_new(pathText(path).c_str(), &rawErr));
    std::unique_ptr<GError, GErrorFree> err(rawErr);
    if (!sink)
        fail(target, err && err->message ? err->message : "");
    // The compound file takes its own reference to the sink and closes it with itself.
    OutfilePtr ole(gsf_outfile_msole_new(sink.get()));
    if (!ole)
        fail(target, outputError(sink.get()));
    OutputPtr stream(gsf_outfile_new_child(ole.get(), "Workbook", FALSE));
    if (!stream)
        fail(target, outputError(GSF_OUTPUT(ole.get())));
    bool ok = gsf_output_write(stream.get(), data.size(), data.data());
    std::string why = ok ? std::string() : outputError(stream.get());
    ok = gsf_output_close(stream.get()) && ok;
    if (why.empty() && !ok)
        why = outputError(stream.get());
    ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok;
    if (why.empty() && !ok)
        why = outputError(GSF_OUTPUT(ole.get()));
    if (!ok)
        fail(target, why);
}

} // namespace

void XlsWorkbook::saveAs(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> data = workbookStream();
    std::filesystem::path temp = path;
    temp += ".tmp";
    try {
        writeCompoundFile(temp, data, path);
        std::error_code ec;
        std::filesystem::rename(temp, path, ec);
        if (ec)
            fail(path, ec.message());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
}

} // namespace ledrix::xls
