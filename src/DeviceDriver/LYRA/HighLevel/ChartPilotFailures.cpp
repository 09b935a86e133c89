#include <algorithm>

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

constexpr int kRedLedCodes[] = {
    kWrongSequence, kWhiteTileDirty,  kStartBarNotFound,  kStartBarEndsNotFound, kBarcodeNotRead,
    kMarksNotFound, kStripNotMatched, kPrescanOutOfLimit, kRowOutOfLimit,
};

constexpr int kAttemptsPerPass = 4;

template <class Codes>
bool Contains(const Codes& codes, int code) {
    return std::ranges::find(codes, code) != std::end(codes);
}

}  // namespace

void ChartPilot::InitTolerances() {
    m_markYDistanceTolerance = 2.0f;
    m_barLengthTolerance = 8.0f;
    m_skewTolerance = 0.05f;
    m_markerDistanceTolerance = 10.0f;
    m_barWidthTolerance = 2.0f;
}

void ChartPilot::CheckValue(float actual, float nominal, float tolerance, const std::string& name,
                            int code) try {
    CheckLimits(actual, nominal - tolerance, nominal + tolerance, name, code);
}
VELA_CATCH_CHAIN

void ChartPilot::CheckLimits(float actual, float loLimit, float hiLimit, const std::string& name,
                             int code) try {
    if (loLimit <= actual && actual <= hiLimit) return;
    throw LYRAException(code,
                        Concat(name, " out of limit \r\n", "loLimit: ", loLimit,
                               " \nactual: ", actual, " \nhiLimit: ", hiLimit, "\n"),
                        VELA_HERE);
}
VELA_CATCH_CHAIN

void ChartPilot::ChangeLedStatus(int code) try {
    if (Contains(kRedLedCodes, code)) m_scanner.SetStatusLed(LED_RED);
}
VELA_CATCH_CHAIN

void ChartPilot::WriteExceptionsLog(const LYRAException& e, const std::string& where, bool trace) {
    Corvana::Utilities::Exceptions::SetWhatWithTrace(trace);
    // The host must hear of e, not of the log, and the caller has yet to clean up.
    Attempt([&] {
        m_logger->Log(LOG_EXCEPTIONS, "\n----------------------------------------\n", where,
                      " (Error from ", "):\n", e.what(), "\nErrorCode = ", e.code);
    });
}

void ChartPilot::RunWithRetries(const RetryRule& rule, const std::function<void()>& pass) {
    for (int attempt = 1;; ++attempt) {
        try {
            return pass();
        } catch (const LYRAException& e) {
            if (SIMULATION_BUILD || attempt == kAttemptsPerPass || !Contains(rule.codes, e.code)) {
                throw;
            }
            // The restart has the instrument count y afresh wherever the paper now lies. Unless
            // it still tells where that is, m_yPos is a guess: on a skewed line the middle of the
            // scan, which may lie far from its end.
            float doubt = m_yDoubt;
            if (rule.keepsY) {
                if (!Attempt([&] { m_yPos = ReadY(); })) throw;
                doubt = 0;
            }
            const float yShift = m_yShift + doubt;
            if (yShift > rule.maxYShift) throw;
            m_yShift = yShift;
            const std::string text = rule.prepare();
            m_logger->Log(LOG_TRACE, "\n", text);
            WriteExceptionsLog(e, text, true);
            Reinitialize();
            m_scanner.SetYPos(m_yPos);
        }
    }
}

/// After the last row: the paper is fed back, the head parked, and the next chart needs a prescan.
void ChartPilot::FinishChart() {
    MoveHome(true);
    CloseChart();
}

void ChartPilot::AbandonChart() {
    MoveHome(false);
    Attempt([&] { CloseChart(); });
}

/// As AbandonChart, but leaves the pictures of the row that failed in the log. A row past the
/// chart has none, and the chart is closed all the same.
void ChartPilot::AbandonRows() {
    MoveHome(false);
    Attempt([&] { WriteRowPictures(); });
    Attempt([&] { CloseChart(); });
}

/// The recovery of a row flow from an error of the measurement: the operator is shown what can be
/// put right, and the instrument learns again how far in the sheet lies, so that all of it goes
/// out.
void ChartPilot::AbandonRowsAfter(const LYRAException& e) {
    ChangeLedStatus(e.code);
    RestoreY();
    AbandonRows();
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
