// Recorded sites with one page answered otherwise, for tests of how a search
// fares when a site misbehaves.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "search/USites.h"

// Copies the recorded site folder tests/fixtures/sites/<site> into dir and
// answers url (as the manifests write it) there with answer, the manifest
// fields after the URL: "STATUS\tCONTENT-TYPE\tBODY[\tHEADER]". BODY is a file
// of the copy, "-" (no body) or a fault mode ("!reset"). Returns the copy's
// path; throws std::runtime_error when the manifest does not record url.
std::string CopySiteAnswering(const TTempDir& dir, const std::string& site, const std::string& url,
                              const std::string& answer);

// Copies the recorded site folder tests/fixtures/sites/<site> into dir with
// the page recorded for url (as the manifests write it) edited: every from in
// it replaced by to, byte for byte. Returns the copy's path; throws
// std::runtime_error when the manifest does not record url or the page lacks
// from.
std::string CopySiteEditing(const TTempDir& dir, const std::string& site, const std::string& url,
                            const std::string& from, const std::string& to);

// CopySiteEditing with several edits of the one page, each (from, to) in
// turn.
std::string CopySiteEditing(const TTempDir& dir, const std::string& site, const std::string& url,
                            const std::vector<std::pair<std::string, std::string>>& edits);

// Returns the folders of the recorded sites other than site.
std::vector<std::string> OtherSiteDirs(const std::string& site);

// Returns the site recorded in folder (its SiteKey); throws std::invalid_argument for none.
const TJobSite& SiteOfFolder(const std::string& folder);

// Returns the folders of the recorded sites in search order.
const std::vector<std::string>& SiteFolders();

// Returns the recorded sites in search order: each site's folder under
// tests/fixtures/sites and its name (UTF-8).
const std::vector<std::pair<std::string, std::string>>& RecordedSites();
