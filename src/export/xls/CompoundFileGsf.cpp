// The compound document through libgsf's MS-OLE writer.
#include "export/xls/CompoundFile.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

#include <memory>

namespace ledrix::xls {
namespace {

// Deleter for the unique_ptr aliases below: it drops one GObject reference, so every early throw
// through failWriting releases whatever libgsf objects were already created.
struct GObjectUnref {
    void operator()(gpointer p) const { g_object_unref(p); }
};
using OutputPtr = std::unique_ptr<GsfOutput, GObjectUnref>;
using OutfilePtr = std::unique_ptr<GsfOutfile, GObjectUnref>;

// Deleter that frees the GError filled in by gsf_output_stdio_new, on both the success path and
// the failure path.
struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};

// The path's UTF-8 bytes as a plain std::string, for the char* filename that gsf_output_stdio_new
// takes.
std::string pathText(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// The message of the error recorded on `out`, or empty text when there is none; failWriting then
// leaves off the ": why" part.
std::string outputError(GsfOutput* out) {
    const GError* e = gsf_output_error(out);
    return e && e->message ? e->message : std::string();
}

} // namespace

void writeCompoundFile(const std::filesystem::path& file, const std::string& streamName,
                       const std::vector<std::uint8_t>& data,
                       const std::filesystem::path& shownAs) {
    GError* rawErr = nullptr;
    OutputPtr sink(gsf_output_stdio_new(pathText(file).c_str(), &rawErr));
    std::unique_ptr<GError, GErrorFree> err(rawErr);
    if (!sink)
        failWriting(shownAs, err && err->message ? err->message : "");
    // The compound file takes its own reference to the sink and closes it with itself.
    OutfilePtr ole(gsf_outfile_msole_new(sink.get()));
    if (!ole)
        failWriting(shownAs, outputError(sink.get()));
    // FALSE asks for a plain stream rather than a sub-storage.
    OutputPtr stream(gsf_outfile_new_child(ole.get(), streamName.c_str(), FALSE));
    if (!stream)
        failWriting(shownAs, outputError(GSF_OUTPUT(ole.get())));
    // Both closes run even after a failed write. `why` keeps the first reason found, so a later
    // close error never hides the earlier one.
    bool ok = gsf_output_write(stream.get(), data.size(), data.data());
    std::string why = ok ? std::string() : outputError(stream.get());
    ok = gsf_output_close(stream.get()) && ok;
    if (why.empty() && !ok)
        why = outputError(stream.get());
    ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok;
    if (why.empty() && !ok)
        why = outputError(GSF_OUTPUT(ole.get()));
    // On any failure `file` may be left partly written; saveAs removes its temporary file.
    if (!ok)
        failWriting(shownAs, why);
}

} // namespace ledrix::xls
