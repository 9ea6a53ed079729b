// Writes the host's command list for the page's fake hosts.
//   brevanto_host_commands           prints it as JSON
//   brevanto_host_commands --write   writes web/src/platform/hostCommands.json and the copy in
//                                    web/e2e/fixtures/fake-host.js (between its host-commands marks)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_list.hpp"
#include "app/run.hpp"
#include "shell/app.hpp"

namespace {

using Json = nlohmann::ordered_json;

// Both marks must match the text in fake-host.js exactly. fixture_block writes them back, so the
// next run finds them again.
constexpr const char* kBegin = "  // host-commands: begin";
constexpr const char* kEnd = "  // host-commands: end";

// Names wrapped to lines of at most 104 columns.
std::string wrapped(const Json& names, const std::string& indent) {
  std::string out, line = indent;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The comma belongs to the item, so it counts towards the line width.
    const std::string item = names[i].dump() + (i + 1 < names.size() ? "," : "");
    // The first test keeps a name too long for the limit from leaving a blank line before it. With
    // 100 columns used, an item of 3 still fits (100 + 1 + 3 = 104) and one of 4 wraps.
    if (line.size() > indent.size() && line.size() + 1 + item.size() > 104) {
      out += line + "\n";
      line = indent;
    }
    line += (line.size() > indent.size() ? " " : "") + item;
  }
  return out + line + "\n";
}

// Returns the text from the begin mark through the line break after the end mark, the same span
// write_all cuts out, so repeated runs give the same file.
std::string fixture_block(const Json& list) {
  std::string out = std::string(kBegin) +
                    "\n"
                    "  // Written by native/build/brevanto_host_commands --write; fakeHostScript.test.ts compares\n"
                    "  // it with src/platform/hostCommands.json.\n"
                    "  var HOST_COMMANDS = {\n    \"app\": [\n" +
                    wrapped(list["app"], "      ") + "    ],\n";
  for (const char* group : {"plugins", "grantedOnly"}) {
    out += std::string("    \"") + group + "\": {\n";
    std::size_t n = 0;
    for (const auto& [plugin, names] : list[group].items()) {
      // n goes up once per plugin, inside the comma test: of two plugins the first gives 1 < 2 and
      // a comma, the second 2 < 2 and none.
      out += "      " + Json(plugin).dump() + ": [\n" + wrapped(names, "        ") + "      ]" +
             (++n < list[group].size() ? "," : "") + "\n";
    }
    // grantedOnly closes the object, so only plugins is followed by a comma.
    out += std::string("    }") + (std::strcmp(group, "plugins") == 0 ? "," : "") + "\n";
  }
  return out + "  };\n" + kEnd + "\n";
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  return static_cast<bool>(file);
}

int write_all(const Json& list) {
  const std::string web = BREVANTO_WEB_SOURCE;
  // Written before the fixture is read, so missing marks leave this file updated and the fixture
  // as it was.
  if (!write_file(web + "/src/platform/hostCommands.json", list.dump(2) + "\n")) {
    std::fprintf(stderr, "cannot write %s/src/platform/hostCommands.json\n", web.c_str());
    return 1;
  }
  const std::string fixture = web + "/e2e/fixtures/fake-host.js";
  std::ifstream in(fixture, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  const auto begin = script.find(kBegin);
  const auto end = script.find(kEnd);
  // A file that didn't open leaves the stream failed. Marks in the wrong order are refused too,
  // since the length below is counted from begin.
  if (!in || begin == std::string::npos || end == std::string::npos || end < begin) {
    std::fprintf(stderr, "%s: no host-commands marks\n", fixture.c_str());
    return 1;
  }
  // Takes the line break after the end mark along, because the new block brings its own; without
  // one the cut runs to the end of the text.
  const auto after = script.find('\n', end);
  script.replace(begin, (after == std::string::npos ? script.size() : after + 1) - begin, fixture_block(list));
  if (!write_file(fixture, script)) {
    std::fprintf(stderr, "cannot write %s\n", fixture.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  brevanto::shell::AppBuilder builder;
  // The list is read from the plugins registered here, so the tool needs no plugin list of its
  // own.
  brevanto::app_lib::register_plugins(builder);
  const Json list = brevanto::app_lib::to_json(brevanto::app_lib::host_command_list(builder.plugins()));
  // Any other argument is ignored and the list is printed.
  if (argc > 1 && std::strcmp(argv[1], "--write") == 0) return write_all(list);
  std::printf("%s\n", list.dump(2).c_str());
  return 0;
}
