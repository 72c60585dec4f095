#include "site.h"
#include "version_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace workspace {
namespace {

// A valid one-page PDF showing `text`, made larger by `padding` bytes of a comment in its page.
std::string samplePdf(const std::string& text, size_t padding = 0)
{
    std::string content = "BT /F1 24 Tf 72 720 Td (" + text + ") Tj ET";
    if (padding > 0) content += "\n%" + std::string(padding, '-');
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
        ">>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

// A report of a quarter megabyte, ending like every PDF with its end-of-file marker.
std::string slowReport()
{
    return samplePdf("Orvanta Gutachten", 256 * 1024);
}

// Holds a request until another one comes to meet it, or at most two seconds, so that the
// answers to two requests sent together start together too.
class Meeting {
public:
    void await()
    {
        std::unique_lock lock(mutex_);
        const unsigned round = round_;
        if (++waiting_ == 2) return close();
        if (!met_.wait_for(lock, std::chrono::seconds(2), [&] { return round_ != round; })) close();
    }

private:
    void close()
    {
        waiting_ = 0;
        ++round_;
        met_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable met_;
    int waiting_ = 0;
    unsigned round_ = 0;
};

// What a test knob is set to, such as what the badge answer does; shared by the request threads.
class Knob {
public:
    explicit Knob(std::string initial)
        : mode_(std::move(initial))
    {
    }
    std::string get()
    {
        std::lock_guard lock(lock_);
        return mode_;
    }
    void set(std::string mode)
    {
        std::lock_guard lock(lock_);
        mode_ = std::move(mode);
    }

private:
    std::mutex lock_;
    std::string mode_;
};

} // namespace

void addFileRoutes(const Site& site)
{
    httplib::Server& server = site.server;
    // The document store, with a frame of the same service under its other name.
    server.Get("/ablage", [site](const httplib::Request& request, httplib::Response& response) {
        const std::string host = request.get_header_value("Host");
        html(response, filesPage(host, otherOrigin(host), site.context(request)));
    });
    server.Get("/ablage/vorschau",
               [](const httplib::Request&, httplib::Response& response) { html(response, filesPreviewFrame()); });
    // A PDF to read in place and an archive sent without any disposition.
    server.Get("/dokumente/Handbuch.pdf", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "inline; filename=\"Handbuch.pdf\"");
        response.set_content(samplePdf("Orvanta Handbuch"), "application/pdf");
    });
    server.Get("/dokumente/Archiv.zip", [](const httplib::Request&, httplib::Response& response) {
        // An empty ZIP archive: just its end-of-directory record.
        response.set_content(std::string("PK\x05\x06", 4) + std::string(18, '\0'), "application/zip");
    });
    // An archive whose connection breaks halfway through.
    server.Get("/dokumente/Abbruch.zip", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(64 * 1024, "application/zip", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            const std::string half(32 * 1024, 'x');
            sink.write(half.data(), half.size());
            return true;
        });
    });

    // A report sent in pieces over a good half second, so that a second download of it runs
    // while the first is still being written. Two requests for it are answered together.
    auto reportRequests = std::make_shared<Meeting>();
    server.Get("/dokumente/Gutachten.pdf", [reportRequests](const httplib::Request&, httplib::Response& response) {
        reportRequests->await();
        const std::string report = slowReport();
        response.set_header("Content-Disposition", "attachment; filename=\"Gutachten.pdf\"");
        response.set_content_provider(report.size(), "application/pdf",
                                      [report](size_t offset, size_t, httplib::DataSink& sink) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                          const size_t piece = std::min<size_t>(8 * 1024, report.size() - offset);
                                          sink.write(report.data() + offset, piece);
                                          return true;
                                      });
    });

    // Attachments, at any depth, sent as downloads whatever their type.
    server.Get(R"((?:/[^/]+)*/att/([^/]+))", [](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
        response.set_content("%PDF-1.4\n% Orvanta Beispielanhang " + name + "\n", "application/pdf");
    });
    // A page that opens an attachment in a new window, as a click on it would.
    server.Get("/test/new-window", [site](const httplib::Request& request, httplib::Response& response) {
        const nlohmann::json target = request.get_param_value("to");
        html(response, goOnPage(target.dump(), site.context(request), GoOn::NewWindowLink));
    });

    // The newest version of the desktop application, and the test knob that chooses the record
    // ("/__version?mode=", see version_record.h).
    auto versionMode = std::make_shared<Knob>("equal");
    server.Get("/download/mac.json", [site, versionMode](const httplib::Request& request, httplib::Response& response) {
        const auto answer =
            versionAnswer(versionMode->get(), ORVANTA_VERSION, otherOrigin(request.get_header_value("Host")));
        if (answer->status == 404) return html(response, notFoundPage(site.context(request)), 404);
        response.status = answer->status;
        response.set_content(answer->body, answer->contentType);
    });
    server.Post("/__version", [versionMode](const httplib::Request& request, httplib::Response& response) {
        const std::string mode = request.get_param_value("mode");
        if (!versionAnswer(mode, ORVANTA_VERSION, "")) {
            response.status = 400;
            return;
        }
        versionMode->set(mode);
        response.status = 204;
    });
    // Files of the download area, without any disposition; matched after the version record.
    server.Get(R"(/download[^/]*/([^/]+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("Artikel;Preis\nBeratung;120\n" + std::string(request.matches[1]) + "\n",
                             "application/octet-stream");
    });
}

} // namespace workspace
