// Runs the loopback web service on its own, for demos and manual tests:
//
//   quorvellan-webservice --page FOLDER [--library FILE] [--port N] [--report-answer TEXT]
//
// FOLDER is the update page's folder: it holds Patchscout.ini and the
// Patchscout library (copied there from --library when given). Patch files
// are served from the Root of Patchscout.ini. Stops on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "PatchscoutModule.h"
#include "WebService.h"
#include "platform/Ini.h"

namespace {

struct Options {
    std::string page;
    std::string library;
    int port = 0;
    std::string reportAnswer = "1";
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--page") {
            options.page = value;
        } else if (name == "--library") {
            options.library = value;
        } else if (name == "--port") {
            options.port = std::atoi(value.c_str());
        } else if (name == "--report-answer") {
            options.reportAnswer = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.page.empty() && options.port >= 0 && options.port <= 65535;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --page FOLDER [--library FILE] [--port N] [--report-answer TEXT]\n", argv[0]);
        return 2;
    }
    // Signals are taken by sigwait below; the service's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    const std::filesystem::path page = options.page;
    auto module = options.library.empty()
                      ? testsupport::PatchscoutModule::Load(page / "libPatchscout.so", &error)
                      : testsupport::PatchscoutModule::LoadCopy(options.library, page, &error);
    if (!module) {
        std::fprintf(stderr, "cannot load Patchscout: %s\n", error.c_str());
        return 1;
    }
    testsupport::WebServiceSettings settings;
    settings.patchRoot = platform::ReadProfileString("Patchscout", "Root", "", (page / "Patchscout.ini").string());
    settings.updatePage = [&module](const std::string& version) { return module->PatchList(version); };
    settings.reportAnswer = options.reportAnswer;
    testsupport::WebService service(settings);
    if (!service.Start(static_cast<std::uint16_t>(options.port))) {
        std::fprintf(stderr, "cannot listen on port %d\n", options.port);
        return 1;
    }
    std::printf("Listening on %s\n", service.BaseUrl().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.Stop();
    for (const std::string& report : service.Reports()) {
        std::printf("--- report (%zu bytes)\n%s\n", report.size(), report.c_str());
    }
    return 0;
}
