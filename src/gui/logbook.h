// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logbook behind the windows: what several windows show lives here, not
// in any one window. main() makes one and hands it to each window by
// reference; a window that shows something of it connects to its signals.
//
// It holds the chosen file, the main list (the log list that the read fills),
// the DXCC matrix of the chosen file with the view that the DXCC window
// chose, the QSL ledgers of the cards that went out and came in, the LoTW
// report and the address book of the stations' postal addresses, each file
// read again only when it has changed; and the country file (cty.csv), read
// once when first needed.
//
// The logbook is the one way a window learns that something it shows has
// changed: its signals follow what this program does (whoever changes a
// file or the list says so here), and it watches the ledgers, the address
// book and the LoTW report on disk, so that what another program (a second
// Morvel, the user's logger) does to them is signalled alike.
//
// A new reader follows one recipe: the reader in the core (a function of
// the file's bytes that finds fields with AdifReader, or with TagSet for a
// download, and reports a ReadResult), a file object in the core that reads
// again only when the file changed (ReadWhenChanged), an accessor and a
// signal here, the file's path among those watched, and a fuzz target that
// holds the reader against a plain rule of its own.

#include "qsl/addressbook.h"
#include "awards/countryfile.h"
#include "awards/dxccmatrix.h"
#include "qsl/lotwreport.h"
#include "log/loglist.h"
#include "qsl/qslledger.h"
#include "log/qsodigest.h"

#include <QObject>
#include <QString>

class QFileSystemWatcher;

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// The hint for a command that needs a chosen file while none is.
QString NoFileChosenText();

// Where Morvel looks for the country file, in this order: the user's data
// folder ($XDG_DATA_HOME/Morvel/cty.csv, where a newer file goes), then the
// system's (Debian's hamradio-files).
std::vector<std::string> CountryFilePlaces();

class Logbook : public QObject {
    Q_OBJECT

public:
    // qslFolder holds the QSL window's files and the ledgers; empty stands
    // for the working directory.
    explicit Logbook(std::string qslFolder = {}, QObject* parent = nullptr);
    ~Logbook() override;

    // The chosen logbook file, as bytes; empty while none is chosen.
    const std::string& fileName() const { return fileName_; }
    void chooseFile(const std::string& fileName);

    // The main list. Whoever changes it calls listHasChanged() afterwards.
    LogList& list() { return list_; }
    const LogList& list() const { return list_; }
    // Its entries in list order, as texts to look up their fields in
    // (LogList::fieldText); valid until the list changes.
    std::vector<std::string_view> entries() const;
    void listHasChanged();

    // The DXCC matrix of the whole chosen file, read again only when the file
    // has changed; none when no file is chosen or it cannot be read, and
    // then dxccProblem() says why.
    // Q counts the cards of the received ledger too, and L the QSOs that the
    // LoTW report confirms.
    std::shared_ptr<const DxccMatrix> dxccMatrix();
    QString dxccProblem() const;
    // The mode class and confirmations that the DXCC window shows; the
    // award's (all modes, LoTW and paper) until it is opened.
    const DxccView& dxccView() const { return dxccView_; }
    void setDxccView(const DxccView& view);

    // The country file from the first of the places that holds one, read
    // the first time it is asked for; none when no place holds one, when
    // the first that does cannot be read or holds no entity, and then
    // countryFileProblem() says why. No places are searched until
    // setCountryFilePlaces() names them, and without places there is no
    // problem to tell.
    std::shared_ptr<const CountryFile> countryFile();
    QString countryFileProblem();
    // The file that was read; empty while none is.
    const std::string& countryFilePath() const { return countryPath_; }
    void setCountryFilePlaces(std::vector<std::string> places);
    // The short QSOs of the whole chosen file (the cards received, replies
    // and the LoTW report work on it), read again only when the file has
    // changed; none when no file is chosen or it cannot be read, and then
    // digestProblem() says why.
    std::shared_ptr<const QsoDigest> qsoDigest();
    QString digestProblem() const;

    // The LoTW report (settings key Dxcc/lotwReport), read again whenever
    // it or the chosen file has changed, and matched against the file's
    // QSOs; none while no report is chosen or the file cannot be read.
    const std::string& lotwReportPath() const { return lotwPath_; }
    // Takes the file at path as the report when it is a whole LoTW report
    // of the chosen file's owner (CheckLotwReport), and keeps it in the
    // settings; otherwise the report chosen before stays, and the message
    // says why.
    QString chooseLotwReport(const std::string& path);
    const LotwMatch* lotwMatch();
    const std::vector<LotwRecord>& lotwRecords() const { return lotwReport_.records(); }
    // Why the report cannot be read or is not taken; empty when it is, or
    // none is chosen.
    QString lotwProblem() const;
    // Whether the report confirms a QSO (record text or log entry).
    bool lotwConfirms(std::string_view qso);

    // The folder of the QSL window's files, and a file of that folder.
    const std::string& qslFolder() const { return qslFolder_; }
    std::string qslPath(const char* name) const;
    // Why no file can be made in that folder, naming it; empty when one can.
    QString qslFolderProblem() const;
    // The QSL ledger (QSLsent.adi) as last read; refresh() reads it again
    // when it has changed. Whoever appends to it calls ledgerHasChanged().
    QslLedgerFile& sentLedger() { return sent_; }
    void ledgerHasChanged();
    // The ledger of the cards received (QSLreceived.adi), the same way;
    // whoever appends to it or takes records out calls
    // receivedLedgerHasChanged().
    QslLedgerFile& receivedLedger() { return received_; }
    void receivedLedgerHasChanged();
    // The address book (QSLaddresses.adi) as last read; refresh() reads it
    // again when it has changed. Whoever saves it calls addressesHaveChanged().
    AddressBookFile& addressBook() { return addresses_; }
    void addressesHaveChanged();

signals:
    void fileChanged();
    void listChanged();
    void dxccViewChanged();
    void ledgerChanged();
    void receivedLedgerChanged();
    void lotwReportChanged();
    void addressesChanged();

private:
    // The files watched on disk, and how each looked when last seen.
    enum WatchedFile { kSentFile, kReceivedFile, kAddressFile, kLotwFile, kWatchedFiles };
    const std::string& watchedPath(WatchedFile file) const;
    void watchFiles();
    // Something in a watched file or its folder changed: the signals of the
    // files that did.
    void filesMayHaveChanged();
    // This program wrote the file and says so: it is not signalled again.
    void seen(WatchedFile file);
    // The report named in the settings, taken once.
    void readLotwSetting();
    bool lotwUsable() const;

    QFileSystemWatcher* watcher_ = nullptr;
    platform::FileStamp stamps_[kWatchedFiles];
    std::string fileName_;
    LogList list_;
    DxccMatrixFile dxcc_;
    QsoDigestFile digest_;
    // The matrix with the ledger's cards and the report's confirmations
    // added, and what it was made of.
    std::shared_ptr<const DxccMatrix> confirmed_;
    std::shared_ptr<const DxccMatrix> confirmedBase_;
    int confirmedReceivedReads_ = -1;
    int confirmedLotw_ = -1;
    std::string lotwPath_;
    bool lotwPathRead_ = false;
    platform::FileStamp lotwStamp_;
    std::shared_ptr<const QsoDigest> lotwDigest_;
    LotwReport lotwReport_;
    LotwMatch lotw_;
    bool lotwLoaded_ = false; // lotwReport_ is the file of lotwStamp_
    ReadResult lotwResult_;
    LotwReportCheck lotwCheck_;
    int lotwVersion_ = 0;
    DxccView dxccView_;
    std::string qslFolder_;
    QslLedgerFile sent_;
    std::vector<std::string> countryPlaces_;
    bool countryLooked_ = false;
    std::shared_ptr<const CountryFile> countries_;
    std::string countryPath_;
    QString countryProblem_;
    QslLedgerFile received_;
    AddressBookFile addresses_;
};

} // namespace morvel
