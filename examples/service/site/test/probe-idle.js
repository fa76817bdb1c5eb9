(async function () { window.report('probe', {idle: true}); })();
