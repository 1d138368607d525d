// Prints the named tables of an Access file as read by mdb-reader, for the reader's
// differential tests:
//   node dump_tables.mjs FILE PASSWORD TABLE...     (PASSWORD may be "")
// {TABLE: {"columns": [{name, type}], "rows": [[...]]} or {"error": message}}
// Dates print as their stored local time, "YYYY-MM-DDTHH:MM:SS.mmm"; binary values as
// {"hex": "..."}; big integers as text.
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const [file, password, ...tableNames] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file), password ? { password } : undefined);

function convert(value) {
  if (value instanceof Date) return value.toISOString().replace("Z", "");
  if (typeof value === "bigint") return value.toString();
  if (value instanceof Uint8Array) return { hex: Buffer.from(value).toString("hex") };
  return value;
}

const out = {};
for (const name of tableNames) {
  try {
    const table = reader.getTable(name);
    const columns = table.getColumns();
    out[name] = {
      columns: columns.map((c) => ({ name: c.name, type: c.type })),
      rows: table.getData().map((row) => columns.map((c) => convert(row[c.name]))),
    };
  } catch (e) {
    out[name] = { error: String(e && e.message ? e.message : e) };
  }
}
process.stdout.write(JSON.stringify(out));
