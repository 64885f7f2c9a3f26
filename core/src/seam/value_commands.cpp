// Typed numbers read for the page, so that a form's guards and previews read a field's text
// exactly as the write that follows will.
#include "domain/value_parsing.h"
#include "seam/command_table.h"

namespace kwintar::seam {

void registerValueCommands(CommandTable& table) {
  // {text} -> the number as plain decimal text, or null when the text is none.
  table.add("value.readTypedNumber", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const domain::TypedDecimal typed = domain::readTypedDecimal(stringArg(args, "text"));
    return typed.ok() ? Json(typed.value().toPlainString()) : Json(nullptr);
  });
}

}  // namespace kwintar::seam
