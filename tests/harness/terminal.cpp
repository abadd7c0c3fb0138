// terminal.cpp - starts a program on a pseudo-terminal, feeds what it writes there into libvterm
// and collects its pipes, its exit status and the final screen. Assumes Linux (pidfd, devpts);
// between fork and exec the child makes nothing but system calls.
#include "harness/terminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vterm.h>

namespace harness {

std::vector<std::string> faked_clock(const std::string& moment) {
    return {std::string("LD_PRELOAD=") + FAKETIME_LIBRARY, "FAKETIME=@" + moment,
            "FAKETIME_NO_CACHE=1"};
}

namespace {

using Clock = std::chrono::steady_clock;

// While output is held, how soon to look again at what the program is doing.
constexpr auto HOLD_LOOK_AGAIN = std::chrono::milliseconds(5);
// How long a full terminal must stay full before the program starts: the kernel moves output
// on to the reading side a little after it was written, which makes room again.
constexpr int FULL_SETTLES_MS = 50;
// After SIGKILL on timeout, how long to wait for the pipes and the terminal to close.
constexpr auto KILL_GRACE = std::chrono::milliseconds(1000);
// The ANSI colours 0..15, which a program can also reach through RGB values.
constexpr int PALETTE_COLOURS = 16;
// libvterm marks the right half of a double-width glyph with this character.
constexpr uint32_t WIDE_GLYPH_CONTINUATION = UINT32_MAX;

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

int checked(int result, const char* what) {
    if (result < 0)
        fail(what);
    return result;
}

class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Fd() { close(); }

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

struct Pipe {
    Fd read, write;
};

// Close-on-exec, so that only the ends the child moves to 0, 1 and 2 survive its exec.
Pipe make_pipe() {
    int fds[2];
    checked(pipe2(fds, O_CLOEXEC), "pipe2");
    return {Fd(fds[0]), Fd(fds[1])};
}

void set_nonblocking(int fd) {
    checked(fcntl(fd, F_SETFL, checked(fcntl(fd, F_GETFL), "F_GETFL") | O_NONBLOCK), "F_SETFL");
}

struct PseudoTerminal {
    Fd master, slave;
};

// What a program that nobody read left in the terminal: the cursor hidden and a blue pen,
// then filler until the terminal takes no more, and stays full.
void fill_unread(const Fd& slave) {
    set_nonblocking(slave.get());
    std::string bytes = "\x1b[?25l\x1b[44m" + std::string(4096, 'x');
    pollfd room{slave.get(), POLLOUT, 0};
    do {
        while (write(slave.get(), bytes.data(), bytes.size()) > 0) {
            bytes.assign(4096, 'x');
        }
        if (errno != EAGAIN)
            fail("fill the terminal");
    } while (poll(&room, 1, FULL_SETTLES_MS) > 0);
    checked(
        fcntl(slave.get(), F_SETFL, checked(fcntl(slave.get(), F_GETFL), "F_GETFL") & ~O_NONBLOCK),
        "F_SETFL");
}

// The harness keeps a slave descriptor open for the whole run, as the shell of a person does:
// if the last one closed, the kernel would take the terminal away from the child's session.
PseudoTerminal open_pseudo_terminal(int rows, int cols) {
    Fd master(checked(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt"));
    checked(grantpt(master.get()), "grantpt");
    checked(unlockpt(master.get()), "unlockpt");
    char name[128];
    if (int error = ptsname_r(master.get(), name, sizeof name); error != 0)
        throw std::system_error(error, std::generic_category(), "ptsname_r");
    Fd slave(checked(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC), "open pty slave"));
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    checked(ioctl(master.get(), TIOCSWINSZ, &size), "TIOCSWINSZ");
    set_nonblocking(master.get());
    return {std::move(master), std::move(slave)};
}

TerminalModes modes_of(const Fd& terminal) {
    termios modes{};
    checked(tcgetattr(terminal.get(), &modes), "tcgetattr");
    return {modes.c_iflag, modes.c_oflag, modes.c_cflag, modes.c_lflag,
            std::string(std::begin(modes.c_cc), std::end(modes.c_cc))};
}

std::vector<std::string> program_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    for (const auto& entry : extra) {
        const std::string name = entry.substr(0, entry.find('=')) + "=";
        std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
        environment.push_back(entry);
    }
    return environment;
}

std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string glyph_text(const VTermScreenCell& cell) {
    if (cell.chars[0] == 0)
        return " ";
    std::string text;
    for (uint32_t c : cell.chars) {
        if (c == 0 || c == WIDE_GLYPH_CONTINUATION)
            break;
        append_utf8(text, c);
    }
    return text;
}

// The terminal a person looks at: libvterm's screen layer, plus what libvterm only reports
// through callbacks (cursor visibility) and its answers to the program's queries.
class Emulator {
  public:
    Emulator(int rows, int cols) : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
        if (vt_ == nullptr)
            throw std::runtime_error("vterm_new failed");
        vterm_set_utf8(vt_, 1);
        vterm_output_set_callback(vt_, &Emulator::on_output, this);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_set_callbacks(screen_, &CALLBACKS, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    std::string take_replies() { return std::exchange(replies_, {}); }

    Screen screen() const {
        Screen screen{rows_, cols_, {}, 0, 0, cursor_visible_};
        for (int row = 0; row < rows_; ++row) {
            auto& line = screen.cells.emplace_back();
            for (int col = 0; col < cols_; ++col)
                line.push_back(cell_at(row, col));
        }
        VTermPos cursor;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
        screen.cursor_row = cursor.row + 1;
        screen.cursor_col = cursor.col + 1;
        return screen;
    }

  private:
    static int on_termprop(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<Emulator*>(user)->cursor_visible_ = value->boolean != 0;
        return 1;
    }
    static void on_output(const char* bytes, size_t length, void* user) {
        static_cast<Emulator*>(user)->replies_.append(bytes, length);
    }
    static constexpr VTermScreenCallbacks CALLBACKS = {.damage = nullptr,
                                                       .moverect = nullptr,
                                                       .movecursor = nullptr,
                                                       .settermprop = &Emulator::on_termprop,
                                                       .bell = nullptr,
                                                       .resize = nullptr,
                                                       .sb_pushline = nullptr,
                                                       .sb_popline = nullptr};

    Cell cell_at(int row, int col) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
        return {glyph_text(cell),
                VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? -1 : palette_index(cell.fg),
                VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? -1 : palette_index(cell.bg),
                cell.attrs.bold != 0,
                cell.attrs.reverse != 0,
                cell.attrs.underline != VTERM_UNDERLINE_OFF};
    }

    int palette_index(const VTermColor& colour) const {
        if (VTERM_COLOR_IS_INDEXED(&colour))
            return colour.indexed.idx;
        VTermState* state = vterm_obtain_state(vt_);
        for (int index = 0; index < PALETTE_COLOURS; ++index) {
            VTermColor entry;
            vterm_state_get_palette_color(state, index, &entry);
            vterm_state_convert_color_to_rgb(state, &entry);
            if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
                entry.rgb.blue == colour.rgb.blue)
                return index;
        }
        return -1;
    }

    VTerm* vt_;
    VTermScreen* screen_ = nullptr;
    int rows_, cols_;
    bool cursor_visible_ = true;
    std::string replies_;
};

// A write to the stdin pipe of a program that has already exited must fail with EPIPE rather
// than kill the test process; the signal stays blocked in this thread for the run.
class SigpipeBlocked {
  public:
    SigpipeBlocked() {
        sigset_t pipe_only;
        sigemptyset(&pipe_only);
        sigaddset(&pipe_only, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_only, &previous_);
    }
    ~SigpipeBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

    static void discard_pending() {
        sigset_t pipe_only;
        sigemptyset(&pipe_only);
        sigaddset(&pipe_only, SIGPIPE);
        const timespec now{};
        sigtimedwait(&pipe_only, nullptr, &now);
    }

  private:
    sigset_t previous_;
};

// Descriptors the child moves to 0, 1 and 2, its terminal (or -1), and where it reports an
// exec that failed.
struct ChildEnds {
    int in, out, err, terminal, report;
};

[[noreturn]] void report_and_exit(int report) {
    const int error = errno;
    [[maybe_unused]] auto written = write(report, &error, sizeof error);
    _exit(127);
}

// libfaketime, preloaded straight, keeps a semaphore and a shared memory object named by the
// number of the first process it is loaded into, and removes them only at a normal exit: a
// program that ends with _exit, or is killed, leaves them for a later process of the same
// number to meet. So the pair of the child's number goes before its exec and once it has been
// reaped. Only system calls, for the time between fork and exec.
void remove_faked_clock_pair(pid_t pid) {
    for (const char* prefix : {"/dev/shm/sem.faketime_sem_", "/dev/shm/faketime_shm_"}) {
        char path[64];
        size_t length = 0;
        while (prefix[length] != '\0') {
            path[length] = prefix[length];
            ++length;
        }
        char digits[16];
        size_t count = 0;
        for (pid_t rest = pid; count == 0 || rest > 0; rest /= 10)
            digits[count++] = static_cast<char>('0' + rest % 10);
        while (count > 0)
            path[length++] = digits[--count];
        path[length] = '\0';
        unlink(path);
    }
}

[[noreturn]] void become_program(const ChildEnds& ends, const char* cwd, char* const argv[],
                                 char* const envp[]) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (setsid() < 0)
        report_and_exit(ends.report);
    if (ends.terminal >= 0 && ioctl(ends.terminal, TIOCSCTTY, 0) < 0)
        report_and_exit(ends.report);
    if (dup2(ends.in, 0) < 0 || dup2(ends.out, 1) < 0 || dup2(ends.err, 2) < 0)
        report_and_exit(ends.report);
    if (*cwd != '\0' && chdir(cwd) < 0)
        report_and_exit(ends.report);
    remove_faked_clock_pair(getpid());
    execvpe(argv[0], argv, envp);
    report_and_exit(ends.report);
}

// One run of one program: starts it, then moves bytes between it, the emulator and the
// result until it has exited and its pipes and terminal are drained, or time is up.
class Session {
  public:
    Session(const RunOptions& options, Emulator& emulator, RunResult& result)
        : options_(options), emulator_(emulator), result_(result),
          deadline_(Clock::now() + std::chrono::milliseconds(options.timeout_ms)) {
        start();
    }

    void pump() {
        while (!finished()) {
            release_held_output_when_due();
            if (Clock::now() >= deadline_) {
                if (killed_)
                    break;
                kill_on_timeout();
                continue;
            }
            wait_and_dispatch();
        }
        if (!reaped_) {
            kill(pid_, SIGKILL);
            int status;
            waitpid(pid_, &status, 0);
        }
        remove_faked_clock_pair(pid_);
    }

  private:
    struct Watch {
        int fd;
        short events;
        void (Session::*handle)();
    };

    void start() {
        if (options_.with_terminal) {
            terminal_ = options_.reports_size
                            ? open_pseudo_terminal(options_.rows, options_.cols)
                            : open_pseudo_terminal(options_.reported_rows, options_.reported_cols);
            result_.modes_before = modes_of(terminal_.slave);
            if (options_.hold_output) {
                checked(tcflow(terminal_.slave.get(), TCOOFF), "tcflow");
                hold_ = Hold::output_held;
            } else if (options_.unread_output) {
                fill_unread(terminal_.slave);
                unread_ = true;
                hold_ = Hold::output_held;
            }
        }
        Pipe in = make_pipe(), out = make_pipe(), err = make_pipe(), report = make_pipe();
        auto environment = program_environment(options_.env);
        auto arguments = options_.argv;
        auto envp = c_strings(environment);
        auto argv = c_strings(arguments);
        const ChildEnds ends{in.read.get(), out.write.get(), err.write.get(), terminal_.slave.get(),
                             report.write.get()};
        pid_ = checked(fork(), "fork");
        if (pid_ == 0)
            become_program(ends, options_.cwd.c_str(), argv.data(), envp.data());
        report.write.close();
        await_exec(report.read, arguments[0]);
        pidfd_ = Fd(checked(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)), "pidfd_open"));
        stdin_ = std::move(in.write);
        stdout_ = std::move(out.read);
        stderr_ = std::move(err.read);
        for (const Fd* fd : {&stdin_, &stdout_, &stderr_})
            set_nonblocking(fd->get());
        if (options_.stdin_data.empty())
            stdin_.close();
    }

    void await_exec(const Fd& report, const std::string& program) {
        int error = 0;
        ssize_t got;
        do
            got = read(report.get(), &error, sizeof error);
        while (got < 0 && errno == EINTR);
        if (got == sizeof error) {
            int status;
            waitpid(pid_, &status, 0);
            throw std::system_error(error, std::generic_category(), "cannot start " + program);
        }
    }

    bool finished() const {
        return reaped_ && !terminal_.master.is_open() && !stdout_.is_open() && !stderr_.is_open();
    }

    void wait_and_dispatch() {
        std::vector<Watch> watches;
        if (terminal_.master.is_open() && !unread_)
            watches.push_back({terminal_.master.get(),
                               static_cast<short>(POLLIN | (replies_.empty() ? 0 : POLLOUT)),
                               &Session::on_terminal});
        if (stdout_.is_open())
            watches.push_back({stdout_.get(), POLLIN, &Session::on_stdout});
        if (stderr_.is_open())
            watches.push_back({stderr_.get(), POLLIN, &Session::on_stderr});
        if (stdin_.is_open())
            watches.push_back({stdin_.get(), POLLOUT, &Session::on_stdin});
        if (pidfd_.is_open())
            watches.push_back({pidfd_.get(), POLLIN, &Session::on_child_exit});

        std::vector<pollfd> polled;
        for (const auto& watch : watches)
            polled.push_back({watch.fd, watch.events, 0});
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (hold_ == Hold::output_held || hold_ == Hold::signalled) {
            left = std::min(left, HOLD_LOOK_AGAIN); // nothing but the program's state will change
        }
        if (poll(polled.data(), polled.size(), static_cast<int>(left.count())) < 0) {
            if (errno == EINTR)
                return;
            fail("poll");
        }
        for (size_t i = 0; i < watches.size(); ++i)
            if (polled[i].revents != 0)
                (this->*watches[i].handle)();
    }

    void on_terminal() {
        send_replies();
        char buffer[4096];
        ssize_t got = read(terminal_.master.get(), buffer, sizeof buffer);
        if (got > 0) {
            show_on_terminal(std::string_view(buffer, static_cast<size_t>(got)));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            // EIO: no slave descriptor is left, and the kernel has handed over all output.
            terminal_.master.close();
        }
    }

    void show_on_terminal(std::string_view bytes) {
        const size_t seen = result_.terminal_bytes.size();
        result_.terminal_bytes += bytes;
        emulator_.feed(bytes);
        replies_ += emulator_.take_replies();
        type_if_awaited_output(seen);
        send_replies();
        signal_if_awaited_output(seen);
    }

    static bool appeared(const std::string& awaited, const std::string& bytes, size_t seen) {
        const size_t from = seen >= awaited.size() ? seen - awaited.size() + 1 : 0;
        return bytes.find(awaited, from) != std::string::npos;
    }

    // Keys go the way of the emulator's replies: whatever the master takes of them at a time.
    void type_if_awaited_output(size_t seen) {
        const std::string& awaited = options_.keys_when_output;
        if (awaited.empty() || typed_ || !appeared(awaited, result_.terminal_bytes, seen))
            return;
        typed_ = true;
        replies_ += options_.keys;
    }

    void send_replies() {
        if (replies_.empty())
            return;
        const ssize_t sent = write(terminal_.master.get(), replies_.data(), replies_.size());
        if (sent > 0)
            replies_.erase(0, static_cast<size_t>(sent));
    }

    void signal_if_awaited_output(size_t seen) {
        const std::string& awaited = options_.signal_when_output;
        if (awaited.empty() || signalled_ || reaped_)
            return;
        if (appeared(awaited, result_.terminal_bytes, seen)) {
            signalled_ = true;
            kill(pid_, options_.signal_to_send);
        }
    }

    void on_stdout() { collect(stdout_, result_.stdout_bytes); }
    void on_stderr() { collect(stderr_, result_.stderr_bytes); }

    static void collect(Fd& pipe, std::string& sink) {
        char buffer[4096];
        const ssize_t got = read(pipe.get(), buffer, sizeof buffer);
        if (got > 0)
            sink.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            pipe.close();
    }

    void on_stdin() {
        const std::string& data = options_.stdin_data;
        const ssize_t sent =
            write(stdin_.get(), data.data() + stdin_sent_, data.size() - stdin_sent_);
        if (sent > 0)
            stdin_sent_ += static_cast<size_t>(sent);
        else if (errno == EPIPE)
            SigpipeBlocked::discard_pending();
        else if (errno == EAGAIN || errno == EINTR)
            return;
        if (sent < 0 || stdin_sent_ == data.size())
            stdin_.close();
    }

    void on_child_exit() {
        int status;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return;
        reaped_ = true;
        unread_ = false; // what the program left is read now
        pidfd_.close();
        // Dropping the harness's own slave descriptor lets the master report EIO once the
        // program's output is drained (or once whatever it left running lets go of it).
        if (terminal_.slave.is_open())
            result_.modes_after = modes_of(terminal_.slave);
        terminal_.slave.close();
        result_.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    // What /proc says of the program: the text of one of its files, or "" once it is gone.
    std::string process_file(const char* name) const {
        std::ifstream file("/proc/" + std::to_string(pid_) + "/" + name);
        std::string text, line;
        while (std::getline(file, line)) {
            text += line + "\n";
        }
        return text;
    }

    // Blocked in write(2): the number of the call, then its arguments.
    bool waits_to_write() const {
        return process_file("syscall").starts_with(std::to_string(SYS_write) + " ");
    }

    // Whether SIGINT is still waiting to be taken, sent to the process or to its thread.
    bool interrupt_pending() const {
        std::istringstream status(process_file("status"));
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
                const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
                if ((pending & (1ull << (SIGINT - 1))) != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // The program gets the signal only once it waits to write. After an interrupt the output
    // goes on only once it has taken it (none pending) and waits to write again, or has ended;
    // after any other signal it is never released, so a program that the signal did not end
    // stays held until the timeout.
    void release_held_output_when_due() {
        if (hold_ == Hold::output_held && !reaped_ && waits_to_write()) {
            result_.modes_signalled = modes_of(terminal_.slave);
            kill(pid_, options_.held_output_signal);
            hold_ = Hold::signalled;
            result_.signalled_held_output = true;
        } else if (hold_ == Hold::signalled && options_.held_output_signal == SIGINT &&
                   (reaped_ || (!interrupt_pending() && waits_to_write()))) {
            if (options_.hold_output && terminal_.slave.is_open()) {
                checked(tcflow(terminal_.slave.get(), TCOON), "tcflow");
            }
            unread_ = false;
            hold_ = Hold::released;
        }
    }

    void kill_on_timeout() {
        result_.timed_out = true;
        killed_ = true;
        kill(-pid_, SIGKILL);
        deadline_ = Clock::now() + KILL_GRACE;
    }

    const RunOptions& options_;
    Emulator& emulator_;
    RunResult& result_;
    Clock::time_point deadline_;
    PseudoTerminal terminal_;
    Fd stdin_, stdout_, stderr_, pidfd_;
    pid_t pid_ = -1;
    size_t stdin_sent_ = 0;
    std::string replies_;
    bool reaped_ = false, killed_ = false, signalled_ = false, typed_ = false, unread_ = false;
    enum class Hold { none, output_held, signalled, released } hold_ = Hold::none;
};

} // namespace

const Cell& Screen::cell(int row, int col) const {
    return cells.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(col - 1));
}

std::string Screen::row_text(int row) const {
    std::string text;
    for (const auto& cell : cells.at(static_cast<size_t>(row - 1)))
        text += cell.text;
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

RunResult run(const RunOptions& options) {
    if (options.argv.empty())
        throw std::invalid_argument("harness::run needs a program in argv");
    Emulator emulator(options.rows, options.cols);
    emulator.feed(options.prefill);
    emulator.take_replies(); // no program is there yet to read answers to the prefill
    RunResult result{};
    {
        SigpipeBlocked sigpipe_blocked;
        Session session(options, emulator, result);
        session.pump();
    }
    result.screen = emulator.screen();
    return result;
}

} // namespace harness
