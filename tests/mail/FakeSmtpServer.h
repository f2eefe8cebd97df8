#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A scripted SMTP peer on 127.0.0.1 for the replies a real server will not give: each step's
// reply text is set by the test, and a step can close the connection, stop answering, or send
// its text again every 200 ms without end (Drip).
class CFakeSmtpServer {
public:
    enum class Then { Continue, Close, Stall, Drip };
    struct Reply {
        Reply(const char* pchText = "", Then then = Then::Continue)
            : strText(pchText), then(then) {}
        std::string strText;
        Then then;
    };
    struct Script {
        Reply greeting{"220 fake.test ready\r\n"};
        Reply helo{"250 fake.test\r\n"};
        Reply mail{"250 sender ok\r\n"};
        Reply rcpt{"250 recipient ok\r\n"};
        Reply data{"354 end with <CR><LF>.<CR><LF>\r\n"};
        Reply endOfData{"250 queued\r\n"};
        Reply quit{"221 bye\r\n"};
    };

    explicit CFakeSmtpServer(Script script);
    ~CFakeSmtpServer();
    CFakeSmtpServer(const CFakeSmtpServer&) = delete;
    CFakeSmtpServer& operator=(const CFakeSmtpServer&) = delete;

    std::uint16_t Port() const { return m_nPort; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }
    // Everything clients sent, in order, over all connections so far.
    std::string Received() const;
    int Connections() const { return m_nConnections; }
    // Waits up to about 5 s for the current connection to end; true when it has.
    bool WaitIdle() const;

private:
    void Run();
    void Serve(int hClient);
    // False when the connection should end.
    bool Answer(int hClient, const Reply& reply, bool& bStalled);

    Script m_script;
    int m_hListen = -1;
    std::uint16_t m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bBusy{false};
    std::atomic<int> m_nConnections{0};
    mutable std::mutex m_mutex;
    std::string m_strReceived;
    std::thread m_thread;
};

// A loopback port nobody listens on (bound once and released).
std::uint16_t UnusedLoopbackPort();
