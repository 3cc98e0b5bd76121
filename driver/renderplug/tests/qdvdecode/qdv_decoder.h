// An independent reader of the engine's printer stream, written from the
// command table alone: it splits a job into its job-language head, the
// binary commands with their operands, and the tail, and reports every byte
// it cannot account for. It shares nothing with the engine's writers, so
// the tests of the writers can trust what it reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qdvdecode {

struct Command {
  size_t offset = 0;      // of the code, from the start of the decoded bytes
  std::string code;       // two characters
  std::string operands;   // the operands as text, e.g. "10 -1 3 4" (see the decoder for the forms)
  size_t size = 0;        // bytes, code included
  std::string Text() const { return operands.empty() ? code : code + " " + operands; }
};

struct Job {
  std::string head;                   // bytes ahead of the job start
  // A job ticket of the special pages ahead of the job language, and what
  // it says: one "path[syntax]=value" per value element, the path from
  // below `job-template-attributes`, e.g.
  // "cover-front/media-col/media-color[keyword]=yellow".
  std::string ticket;
  std::vector<std::string> ticket_values;
  std::vector<Command> commands;      // from `EA` to `EB`
  std::string tail;                   // bytes after `EB`
  std::vector<std::string> problems;  // every byte or structure that could not be accounted for
  bool ok() const { return problems.empty(); }
  // The commands' texts, one per line.
  std::string Listing() const;
  // Codes in order, e.g. "EA FA EP ... EB".
  std::string Codes() const;
};

// Reads a whole job: head, commands from `EA` through `EB`, tail.
Job DecodeJob(const uint8_t* data, size_t size);
Job DecodeJob(const std::string& bytes);

// Reads bytes that hold commands only (no head, no tail).
Job DecodeCommands(const uint8_t* data, size_t size);
Job DecodeCommands(const std::string& bytes);

}  // namespace qdvdecode
