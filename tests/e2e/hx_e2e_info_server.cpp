// A weather and horoscope service on loopback for the end-to-end checks of the info panel:
// /xml.php answers with a fixed weather reply, every other path with a fixed horoscope page.
// Prints its base address ("http://127.0.0.1:PORT") on one line and serves until SIGTERM.
// Never part of the program.
#include "tests/info/TestHttpServer.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {

const char* const kWeather = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Profiles><Weather><city>北京</city>"
                             "<status1>晴</status1><temperature1>30</temperature1><temperature2>22</temperature2>"
                             "<direction1>南风</direction1><power1>3</power1><zwx_l>强</zwx_l></Weather></Profiles>";

const char* const kAstro = "<html><body><div class=\"lotconts\">今天宜静不宜动。</div>"
                           "<h4>爱情运势</h4><p><img src=a.gif><img src=a.gif><img src=a.gif></p>"
                           "<h4>工作状况</h4><p><img src=a.gif><img src=a.gif></p>"
                           "<h4>理财投资</h4><p>一般</p><h4>幸运颜色</h4><p>蓝色</p>"
                           "<h4>幸运数字</h4><p>7</p><h4>速配星座</h4><p>天秤座</p></body></html>";

} // namespace

int main()
{
    // Blocked before the server's threads start, so that they inherit the mask and the
    // signal waits for sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    using hx::test::HttpAnswer;
    hx::test::TestHttpServer server([](const hx::test::HttpRequest& r) {
        if (r.target.rfind("/xml.php", 0) == 0)
            return HttpAnswer::Text(kWeather, "text/xml; charset=utf-8");
        return HttpAnswer::Text(kAstro);
    });
    std::printf("%s\n", server.Base().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}
