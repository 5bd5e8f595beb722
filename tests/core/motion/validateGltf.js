// Runs the Khronos glTF validator over one file and prints its error count.
// Usage: node validateGltf.js <validator module folder> <file>
const fs = require('fs');
const path = require('path');
const validator = require(process.argv[2]);
const file = process.argv[3];
validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    externalResourceFunction: () => Promise.reject(new Error('no external files')),
}).then((report) => {
    for (const message of report.issues.messages) {
        if (message.severity === 0) console.log(message.code + ' ' + message.pointer + ' ' + message.message);
    }
    console.log('errors ' + report.issues.numErrors);
}, (error) => {
    console.log('failed ' + error);
    process.exit(1);
});
