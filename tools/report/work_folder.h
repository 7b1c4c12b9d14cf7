// A private folder for the side files that the library's file exports read
// and write while a report is made; removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace report {

class WorkFolder {
  public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // A path inside the folder, as the library's exports take it.
    std::string file(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

}  // namespace report
